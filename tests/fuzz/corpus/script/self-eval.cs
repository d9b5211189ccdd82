$s = "eval($s);"; eval($s); $t = "eval($t); eval($t);"; echo("went on");
