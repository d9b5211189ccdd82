$runs = 0; exec("./input.cs"); echo($runs++);
