/*
 * Maps content keys of replies to record fields, so that shared row helpers can test the listed
 * parsers without code for each. syncFlatParsers hands key lists and parse functions to
 * flatParser, which wraps them in a run that presets a record, parses the bytes into it and
 * returns the fields by key. A key listed here must be read when present, keep its preset when
 * absent, and fall back to 0 or an empty text when its JSON type is wrong.
 */
#ifndef APITABLE_SYNCPARSERS_H
#define APITABLE_SYNCPARSERS_H

#include <QList>
#include <QPair>
#include <QString>

#include "apitable_flatreply.h"
#include "common/records.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_memo.h"
#include "remote/apirecords_outline.h"
#include "remote/apirecords_sensitive.h"
#include "remote/apirecords_sync.h"
#include "remote/apirecords_update.h"
#include "remote/corvaneurl.h"

// The flat reply parsers of memos, outlines, sensitive words, synchronisation
// and updates, each with the content keys it reads; the reply tests and the
// fuzz target of the parsers share them.
namespace apitable {

// Builds the list anew on each call; a caller can keep a single entry, since its run owns a copy
// of the keys. An entry checks just the keys it names: a field that the parser fills but the entry
// leaves out is neither preset nor compared, so a new field of a record needs its key added here
// to be covered.
inline QList<QPair<QString, FlatParser>> syncFlatParsers()
{
    // Keys are spelled as in the reply and can differ from the field: memoId is filled from
    // memo_id in the reply to an add but from id in the detail, and peopleNameDataVersion fills
    // peopleNameVersion. No entry here has a flag, so the values that the standard cases hold
    // ready for flags go unused. A one-key entry is the simplest to trace: memo add runs on a
    // content of memo_id 101 and must give 101 back, then -7, the preset, when the key is absent.
    return {
        {"memo add", flatParser<TS_Memo_Add>({number("memo_id", &TS_Memo_Add::memoId)}, &COrvaneUrl::setHttpMemoAdd)},
        {"memo detail",
         flatParser<TS_Memo_Detail>({number("id", &TS_Memo_Detail::memoId), text("color", &TS_Memo_Detail::color),
                                     text("content", &TS_Memo_Detail::content),
                                     number("update_time", &TS_Memo_Detail::updateTime),
                                     number("color_update_time", &TS_Memo_Detail::colorUpdateTime),
                                     number("book_id", &TS_Memo_Detail::bookId),
                                     number("chapter_id", &TS_Memo_Detail::chapterId),
                                     text("location", &TS_Memo_Detail::location)},
                                    &COrvaneUrl::setHttpMemoDetail)},
        {"outline create", flatParser<TS_BookOutline_Create>({number("local_id", &TS_BookOutline_Create::localId),
                                                              number("book_id", &TS_BookOutline_Create::bookId),
                                                              number("outline_id", &TS_BookOutline_Create::outlineId),
                                                              number("type", &TS_BookOutline_Create::type)},
                                                             &COrvaneUrl::setHttpOutlineCreate)},
        {"outline detail",
         flatParser<TS_BookOutline_Detail>({number("book_id", &TS_BookOutline_Detail::bookId),
                                            number("outline_id", &TS_BookOutline_Detail::outlineId),
                                            number("type", &TS_BookOutline_Detail::type),
                                            text("title", &TS_BookOutline_Detail::title),
                                            text("content", &TS_BookOutline_Detail::content),
                                            number("create_time", &TS_BookOutline_Detail::createTime)},
                                           &COrvaneUrl::setHttpOutlineDetail)},
        {"sensitive list", flatParser<TS_Sensitive_Get>({text("sensitiveWords", &TS_Sensitive_Get::sensitiveWords),
                                                         number("sensitive_type", &TS_Sensitive_Get::sensitiveType),
                                                         number("version", &TS_Sensitive_Get::version)},
                                                        &COrvaneUrl::setHttpSensitiveGet)},
        {"name lists version", flatParser<TS_Sensitive_NameData>({number("version", &TS_Sensitive_NameData::version)},
                                                                 &COrvaneUrl::setHttpSensitiveNameData)},
        {"system data",
         flatParser<TS_SynchronizaTion_SynData>(
             {number("cateVersion", &TS_SynchronizaTion_SynData::cateVersion),
              number("sensitiveVersion", &TS_SynchronizaTion_SynData::sensitiveVersion),
              number("peopleNameDataVersion", &TS_SynchronizaTion_SynData::peopleNameVersion),
              number("levelVersion", &TS_SynchronizaTion_SynData::levelVersion)},
             &COrvaneUrl::setHttpSynochronizaTionSynData)},
        {"levels version",
         flatParser<TS_Im_AllLevels>({number("version", &TS_Im_AllLevels::version)}, &COrvaneUrl::setHttpImAllLevels)},
        {"update check",
         flatParser<TS_UpdateOnline>({number("status", &TS_UpdateOnline::status), text("name", &TS_UpdateOnline::name),
                                      number("version_code", &TS_UpdateOnline::versionCode),
                                      text("url", &TS_UpdateOnline::url),
                                      text("update_log", &TS_UpdateOnline::updateLog),
                                      text("channel", &TS_UpdateOnline::channel)},
                                     &COrvaneUrl::setHttpAppVersion)},
    };
}
}  // namespace apitable

#endif
