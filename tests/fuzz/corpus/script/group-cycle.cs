new SimGroup(A); new SimGroup(B); new SimSet(S);
A.add(B); B.add(A); A.add(A); B.add(S); S.add(A); A.add(RootGroup);
B.delete(); echo(A.getCount());
