function loop() { $loops++; schedule(0, 0, "loop"); }
schedule(0, 0, "loop"); schedule(64, 0, "echo", "later");
