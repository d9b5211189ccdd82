datablock GameBaseData(Used) {};
new GameBase(User) { dataBlock = Used; };
Used.delete(); DataBlockGroup.clear(); %g = new SimGroup(); %g.add(Used); %g.delete();
User.delete(); Used.delete(); echo(isObject(Used));
