#ifndef USERRECORDS_H
#define USERRECORDS_H

#include <QString>
#include <QStringList>

#include <array>

#include "common/records.h"
#include "common/writingcounters.h"

class AudioThread;

// The writing settings, one row of tb_creation_conf.
struct T_CreationConf
{
    int fontSize = 14;
    QString fontFamily = QStringLiteral("微软雅黑");
    double lineSpacing = 0.75;
    QString fontColor;
    int isBlod = 0;
    int isItalics = 0;
    int isUnderLine = 0;
    int isFocusing = 1;
    int isFocusLine = 1;
    int isCenter = 1;
    int isAutoPunctuation = 1;
    int isIndent = 1;
    int isSpaces = 1;
    int isGridding = 0;
    // Bits of the writing window's status bar that are hidden: 1 the live
    // statistics, 2 the chapter's pay estimate.
    int writingHide = 0;
    int bottomMargin = 36;
    int autoChapter = 0;
    int autoChapterNum = 3000;
    int autoChapterEnd = 1;
};

// The program settings, one row of tb_system_conf.
struct T_SystemConf
{
    int isAutoOpen = 0;
    int isShowMsgPt = 1;
    int isRecvMsg = 1;
    // Closing the main window: 1 hides it in the tray, 0 quits.
    int isTray = 0;
    int isSound = 0;
    QString hideKey = QStringLiteral("Ctrl+Shift+N");
    int isAutoUpdate = 1;
    // Sensitive-word lists in use: 1 the system list, 2 the author's own.
    int sensitiveStatus = 3;
    int isLock = 0;
    // Raised per new memo; the settings updates never write it.
    int memoCount = 0;
    // PwdLockType bits: 1 on, 2 check on restore from the tray, 4 idle lock.
    int pwdLockType = 0;
    int pwdLockTime = 0;
    // Only ever a digest of the typed password (lockpassword.h); "0" for none.
    QString pwdLockPwd = QStringLiteral("0");
};

// The goal-based writing lock, one row of tb_lock.
struct T_WritingLock
{
    // 0 off, 1 goal in words, 2 goal in minutes.
    int lockType = 0;
    int lockWords = 0;
    int lockTime = 0;
    int writeWords = 0;
    // Seconds; a goal in minutes is reached at lockTime * 60.
    int writeTime = 0;
};

// The signed-in author's settings, one record in the in-memory store.
struct T_UserConf
{
    int uid = 0;
    // Kept by the writing window on what it shows; never stored.
    int currentBookId = 0;
    int currentChapterId = 0;
    T_CreationConf creation;
    T_SystemConf system;
    T_WritingLock lock;
};

// The values of the tb_sys row that are neither the user to restore nor the
// data versions: what the update check sends, and the first-run flags.
struct T_SysExtraData
{
    QString updateType = QStringLiteral("pc");
    QString updateChannel = QStringLiteral("0");
    int updateVersion = 1;
    QString updateVersionName;
    bool isFirstRun = false;
    int userGuide = 0;
};

// The statistics page: seven days, the oldest first, whose dates the caller
// fills before the read, and the author's records over all stored days.
struct T_Statistics7Days
{
    std::array<T_Statistics, 7> days;
    int maxWriteTime = 0;
    int maxWord = 0;
    int maxSpeed = 0;
    int sumWord = 0;
    int sumWriteTime = 0;
};

// The day's client counters: thirteen decimal counters joined by ",".
struct T_ClientStatistics
{
    QString date;
    QString uv = QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,0");
    QStringList uvList;
};

// One entry of the level table; the image fields hold full paths under the
// program folder's "/data/game/".
struct T_Level
{
    int id = 0;
    QString name;
    int score = 0;
    QString img;
    QString photo_frame;
    QString small_img;
    QString small_photo_frame;
    QString small_medal;
};

// The editor's three typing-sound players (typing, delete, enter), made on
// first use by the writing window; only pointers here, so the core does not
// depend on Qt Multimedia.
struct T_TypingSound
{
    bool playersCreated = false;
    AudioThread *writingPlayer = nullptr;
    AudioThread *deletePlayer = nullptr;
    AudioThread *enterPlayer = nullptr;
};

#endif
