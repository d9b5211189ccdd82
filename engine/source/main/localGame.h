#pragma once
// The game in one process: a server-side and a client-side connection paired through the loopback,
// every datablock queued for the client and ghosting switched on. The connections are named
// "LocalClientConnection" (server side) and "ServerConnection" (client side), as the scripts know
// them; the first packets carry the datablocks, then the ghosts.

class GameConnection;

// The server-side connection; the running one when a local game is up already. Null when the
// connections cannot be registered.
GameConnection* startLocalGame();
