function broken( { echo("never");
