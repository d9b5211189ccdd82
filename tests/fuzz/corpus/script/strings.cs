%s = "a\tb\nc" @ "\x41\c1" TAB 'tagged'; echo(getWordCount(%s) SPC strlen(%s) SPC strupr(%s));
