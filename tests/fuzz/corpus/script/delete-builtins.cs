RootGroup.delete(); DataBlockGroup.delete(); LightSet.delete();
%g = new SimGroup(); %g.add(reflectiveSet); %g.delete();
new SimObject(Loose); RootGroup.clear(); echo(new SimObject());
