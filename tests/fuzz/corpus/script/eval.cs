%r = eval("return 1 + 2;"); eval("function late() { return 9; }"); echo(%r + late());
