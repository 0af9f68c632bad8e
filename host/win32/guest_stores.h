// Guest stores at the speed of guest loads.
//
// The emulator library of Debian 12 (Unicorn 2.0.1) sends every guest store
// to writable memory down its slow path: its translation table marks every
// writable page as "not dirty" and never clears the mark, so each store,
// stack pushes and call return addresses included, looks up the translated
// code of its page (allocating and freeing a tree on the way), about 100 ns
// against 2-5 ns for a load. That was most of an emulated frame.
//
// fast_guest_stores() removes that mark where the library sets it (one
// instruction of its page-table fill), in the running process, when the
// library is that version and the instruction is exactly where and what it
// is there; anywhere else it changes nothing and the emulator stays correct,
// only slower. What it gives up: a guest store into memory holding translated
// code no longer drops that translation. A module's code sections are mapped
// without write access, so only a module with a writable code section, or
// one that makes its code writable with VirtualProtect (the C runtime's
// start-up fixing its image), can write to its code: VirtualProtect drops the
// translations of what it makes writable, and each later call of such a
// module begins with none of that memory, so what it writes runs from its
// next call on. Set VORTANE_EMULATOR_SLOW_STORES=1
// in the environment to leave the library as it is.
#pragma once

namespace host::win32 {

// Applies the change once per process (thread-safe); true when guest stores
// take the fast path.
bool fast_guest_stores();

}  // namespace host::win32
