#pragma once

class SM_A;
class SM_B;
class UnitAccounts;

// Connects what the flow and the worker say about a unit to that unit's account: the
// window and the command line modes follow the same accounts through the same
// connections (queued from the worker's thread, in the accounts' thread).
void connectAccounts(SM_A* worker, SM_B* flow, UnitAccounts* accounts);
