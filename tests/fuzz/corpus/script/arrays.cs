$a[1, 2] = 3; %x[4] = $a1_2; echo(%x4 SPC $a[1,2]); $pref::Name::Value = "ok";
