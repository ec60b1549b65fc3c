/*
 * Holds the fixed table of method and path pairs and hands it out as one shared, read-only vector.
 * FakeWritingService::listenOn walks it once per service and registers a handler for each row
 * ahead of its catch-all patterns, so a request that matches a row is recorded with routed set to
 * true. A row carries no answer of its own: replies are looked up separately, by path.
 */
#include "fakeroutes.h"

#include <iterator>

namespace {
// listenOn compares the method with "GET" and registers any other value as POST, so a row needs
// one of these two spellings. Each path is handed to httplib as a pattern.
const FakeRoute kRoutes[] = {
    // --- Account, author, statistics, books, volumes and chapters ---
    {"GET", "/account/authNumber"},
    {"POST", "/account/register"},
    {"POST", "/account/sendCode"},
    {"POST", "/account/login"},
    {"GET", "/author/info"},
    {"POST", "/author/updateAuthor"},
    {"POST", "/account/forgetPassword"},
    {"POST", "/author/changePassword"},
    {"POST", "/authorcount/saveData"},
    {"GET", "/authorcount/getData"},
    {"POST", "/author/wxCodeLogin"},
    {"GET", "/author/pollingWx"},
    {"POST", "/author/wxBindPhone"},
    {"POST", "/books/addBook"},
    {"GET", "/books/bookinfo"},
    {"POST", "/books/recycle"},
    {"POST", "/books/delBook"},
    {"GET", "/books/getCate"},
    {"POST", "/books/editBook"},
    {"GET", "/volume/volumeList"},
    {"POST", "/volume/addVolume"},
    {"POST", "/volume/editVolume"},
    {"POST", "/volume/recycle"},
    {"POST", "/volume/move"},
    {"POST", "/chapter/addChapter"},
    {"POST", "/chapter/batchCreateChapter"},
    {"POST", "/chapter/recycle"},
    {"POST", "/chapter/delChapter"},
    {"GET", "/newchapter/getChapterInfo"},
    {"GET", "/chapter/chapterList"},
    {"GET", "/chapter/chapter"},
    {"GET", "/chapter/getChapters"},
    {"POST", "/chapter/editChapter"},
    {"POST", "/chapter/move"},
    {"POST", "/chapter/contentBlade"},
    {"GET", "/chapter/timeMachine"},
    {"POST", "/chapter/appMoveChapter"},
    // --- end of account, author, statistics, books, volumes and chapters ---
    // --- Outlines, memos, sensitive words, synchronisation and updates ---
    {"POST", "/memo/addMemo"},
    {"POST", "/memo/delMemo"},
    {"POST", "/memo/editMemo"},
    {"GET", "/memo/memoDetail"},
    {"POST", "/bookoutline/addOutline"},
    {"POST", "/bookoutline/editOutline"},
    {"POST", "/bookoutline/delOutline"},
    {"POST", "/bookoutline/move"},
    {"GET", "/bookoutline/outlineDetail"},
    {"GET", "/bookoutline/outlineList"},
    {"POST", "/sensitive/editSensitive"},
    {"GET", "/sensitive/getSensitive"},
    {"GET", "/sensitive/nameData"},
    {"GET", "/synchronization/synData"},
    {"POST", "/synchronization/synBookData"},
    {"POST", "/synchronization/synAuthor"},
    {"GET", "/synchronization/appVersion"},
    // --- end of outlines, memos, sensitive words, synchronisation and updates ---
};
}

const QVector<FakeRoute> &fakeRoutes()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. C++ makes this initialisation thread-safe.
    static const QVector<FakeRoute> routes(std::begin(kRoutes), std::end(kRoutes));
    return routes;
}
