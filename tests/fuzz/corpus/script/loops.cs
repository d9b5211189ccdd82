for (%i = 0; %i < 10; %i++) { if (%i == 3) continue; if (%i > 7) break; $sum += %i; }
while (%j++ < 5) $w = $w @ %j; do { %k--; } while (%k > -3);
