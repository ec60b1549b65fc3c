#ifndef TYPINGSOUNDS_H
#define TYPINGSOUNDS_H

// The typing sounds: which key-down codes sound, which sound they get, and
// the store's three players that play them.
namespace TypingSounds {

enum Kind : int {
    None = 0,
    Enter = 1,
    Delete = 2,
    Writing = 3,
};

// Function, Ctrl, Windows, menu and arrow keys on their first key-down;
// their auto-repeats carry bit 14 and are not excluded.
bool isExcluded(int keyCode);
Kind kindOf(int keyCode);
// Makes the players at the first call, then asks the one of the kind to play.
void play(int kind);

}

#endif
