/*
 * Sorts key-down codes into sound kinds by scanning small tables, and plays a kind through one of
 * three players kept in the public manager's store. The players are made at the first play() and
 * reused afterwards. Exclusion and kind are separate scans, so a caller has to ask isExcluded()
 * itself before playing what kindOf() returns.
 */
#include "ui/creation/typingsounds.h"

#include <QUrl>

#include "manager/cpublicmanager.h"
#include "ui/creation/audiothread.h"

namespace TypingSounds {

namespace {
const int kExcluded[] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x57, 0x58, 0x1D, 0x11D,
                         0x15B, 0x15C, 0x15D, 0x148, 0x14B, 0x14D, 0x150};

struct KeySound
{
    int code;
    Kind kind;
};

// Backspace and Delete erase, Enter and keypad Enter break the line; each with
// its auto-repeat form except the keypad Enter's.
const KeySound kKeySounds[] = {
    {0x000E, Delete}, {0x400E, Delete}, {0x0153, Delete}, {0x4153, Delete},
    {0x001C, Enter},  {0x011C, Enter},  {0x401C, Enter},
};

struct Player
{
    // A pointer to member lets one loop fill three differently named fields of the store.
    AudioThread *T_TypingSound::*slot;
    const char *resource;
};

const Player kPlayers[] = {
    {&T_TypingSound::writingPlayer, ":/res/sound/creation/writing.wav"},
    {&T_TypingSound::deletePlayer, ":/res/sound/creation/delete.wav"},
    {&T_TypingSound::enterPlayer, ":/res/sound/creation/enter.wav"},
};

void createPlayers(T_TypingSound &sounds)
{
    for (const Player &player : kPlayers) {
        AudioThread *&slot = sounds.*player.slot;
        // A player already in the store is kept, not overwritten.
        if (slot)
            continue;
        slot = new AudioThread;
        emit slot->setSource(QUrl::fromLocalFile(QLatin1String(player.resource)));
    }
    sounds.playersCreated = true;
}
}

bool isExcluded(int keyCode)
{
    for (int code : kExcluded) {
        if (code == keyCode)
            return true;
    }
    return false;
}

Kind kindOf(int keyCode)
{
    for (const KeySound &entry : kKeySounds) {
        if (entry.code == keyCode)
            return entry.kind;
    }
    // Codes outside the table count as writing, excluded ones too: 0x3B gives Writing.
    return Writing;
}

void play(int kind)
{
    T_TypingSound &sounds = CPublicManager::instance()->typingSound;
    if (!sounds.playersCreated)
        createPlayers(sounds);
    AudioThread *player = nullptr;
    if (kind == Enter)
        player = sounds.enterPlayer;
    else if (kind == Delete)
        player = sounds.deletePlayer;
    else if (kind == Writing)
        player = sounds.writingPlayer;
    // None and unknown numbers leave the pointer null and stay silent.
    if (player)
        emit player->play();
}

}
