%g = new SimGroup(Grp) { new SimObject(Kid) { field = 5; list[1, 2] = "x"; }; };
echo(Kid.field SPC Kid.list1_2 SPC %g.getCount()); Kid.field += 3; Grp.delete();
