#pragma once

// Creates and connects every object of the program (runs once, before the event loop).
void startUp();

// Stops both machines, pauses, deletes the worker and the flow machine; returns code.
int shutDown(int code);
