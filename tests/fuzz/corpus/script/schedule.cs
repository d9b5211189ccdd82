%o = new ScriptObject(Sched); %id = schedule(100, 0, echo, "later"); cancel(%id); %o.schedule(10, delete);
