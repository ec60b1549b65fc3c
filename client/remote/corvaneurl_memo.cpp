/*
 * Reads the replies to adding a memo and to fetching one, both through readFlatReply: first the
 * head, then the flat content by the table given.
 */
#include "remote/corvaneurl.h"

#include "remote/apirecords_memo.h"
#include "remote/replyfields.h"

namespace {
constexpr ReplyField<TS_Memo_Add> kMemoAddFields[] = {
    numberField("memo_id", &TS_Memo_Add::memoId),
};

// The memo's id comes under "id" here but under "memo_id" in the add reply; both fill a field
// called memoId.
constexpr ReplyField<TS_Memo_Detail> kMemoDetailFields[] = {
    numberField("id", &TS_Memo_Detail::memoId),
    textField("color", &TS_Memo_Detail::color),
    textField("content", &TS_Memo_Detail::content),
    numberField("update_time", &TS_Memo_Detail::updateTime),
    numberField("color_update_time", &TS_Memo_Detail::colorUpdateTime),
    numberField("book_id", &TS_Memo_Detail::bookId),
    numberField("chapter_id", &TS_Memo_Detail::chapterId),
    textField("location", &TS_Memo_Detail::location),
};
}

void COrvaneUrl::setHttpMemoAdd(const QByteArray &bytes, TS_Memo_Add *record)
{
    readFlatReply(bytes, *record, kMemoAddFields);
}

void COrvaneUrl::setHttpMemoDetail(const QByteArray &bytes, TS_Memo_Detail *record)
{
    readFlatReply(bytes, *record, kMemoDetailFields);
}
