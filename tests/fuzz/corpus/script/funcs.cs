function add(%a, %b) { return %a + %b; }
function Foo::bar(%this, %x) { return Parent::bar(%this, %x) @ "!"; }
echo(add(1, 2)); echo(Foo::bar(0, 3));
