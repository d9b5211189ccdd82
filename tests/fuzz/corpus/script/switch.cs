switch (3) { case 1 or 3: echo("one or three"); case 2: echo("two"); default: echo("none"); }
switch$ ("ABC") { case "abc": echo("match"); default: echo("no"); }
