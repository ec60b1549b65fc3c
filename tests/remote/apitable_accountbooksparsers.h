/*
 * Builds a table that ties static parse functions of COrvaneUrl to the content keys each one
 * reads, for data-driven tests. An entry pairs a display name with a FlatParser, which flatParser
 * makes from a list of key descriptions and a parse function. Running an entry on reply bytes
 * presets the listed fields of a fresh record, lets the parse function work on it, and returns the
 * head's code and those fields as a map under their key names. The row helpers derive both replies
 * and expected maps from the same key list, so one entry here yields a whole set of cases.
 */
#ifndef APITABLE_ACCOUNTBOOKSPARSERS_H
#define APITABLE_ACCOUNTBOOKSPARSERS_H

#include <QList>
#include <QPair>
#include <QString>

#include "apitable_flatreply.h"
#include "common/records.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_chapters.h"
#include "remote/apirecords_volumes.h"
#include "remote/corvaneurl.h"

// The flat reply parsers of accounts, authors, books, chapters and volumes,
// each with the content keys it reads; the reply tests and the fuzz target
// of the parsers share them.
namespace apitable {

// Returns a new list by value. The run of an entry holds copies of its key list and of its parse
// function pointer, so entries stay usable after this function has returned and share no record
// between runs. To cover another parser, add its pair here: the parse function must take the bytes
// and a pointer to the record type given as template argument, and each key must point to a member
// of that record. The pair's name begins its row labels, as in "sign-in, every key", so names have
// to stay distinct.
inline QList<QPair<QString, FlatParser>> accountBooksFlatParsers()
{
    // The helper chosen for a key fixes the member type and the expectations: number needs an int,
    // text a QString, flag a bool, and a value of another JSON type must give 0, an empty text or
    // false. The kind belongs to the reply, not to the key name: isBindPhone is a number in the
    // WeChat poll but a flag in the profile. Key order only decides the sample values, which count
    // up from 101: sign-in gets uid 101 and token 第102. In the picture code entry the content key
    // code replaces the head's code in the result map and in the expected one.
    return {
        {"picture code", flatParser<TS_Account_AuthNumber>({text("code", &TS_Account_AuthNumber::code)},
                                                           &COrvaneUrl::setHttpAccountAuthNumber)},
        {"register", flatParser<TS_Author_Register>({number("uid", &TS_Author_Register::uid)},
                                                    &COrvaneUrl::setHttpAccountRegister)},
        {"sign-in", flatParser<TS_Author_Login>({number("uid", &TS_Author_Login::uid),
                                                 text("token", &TS_Author_Login::token)},
                                                &COrvaneUrl::setHttpAccountLogin)},
        {"profile update",
         flatParser<TS_Author_Update>({text("author_name", &TS_Author_Update::authorName),
                                       text("head_img", &TS_Author_Update::headImg),
                                       text("sex", &TS_Author_Update::sex), text("sign", &TS_Author_Update::sign),
                                       text("birthday", &TS_Author_Update::birthday),
                                       text("phone", &TS_Author_Update::phone)},
                                      &COrvaneUrl::setHttpAuthorUpdate)},
        {"WeChat QR page", flatParser<TS_Author_WxCodeLogin>({text("url", &TS_Author_WxCodeLogin::url)},
                                                             &COrvaneUrl::setHttpWxCodeLogin)},
        {"WeChat poll", flatParser<TS_Author_PollingWx>({number("isBindPhone", &TS_Author_PollingWx::isBindPhone),
                                                         number("status", &TS_Author_PollingWx::status),
                                                         text("token", &TS_Author_PollingWx::token),
                                                         number("uid", &TS_Author_PollingWx::uid)},
                                                        &COrvaneUrl::setHttpAuthorPollingWx)},
        {"notice badge", flatParser<TS_Forum_HtmlRed>({number("is_red", &TS_Forum_HtmlRed::isRed),
                                                       number("num", &TS_Forum_HtmlRed::num)},
                                                      &COrvaneUrl::setHttpForumHtmlRed)},
        {"profile",
         flatParser<TS_Author_Info>(
             {text("author_name", &TS_Author_Info::authorName), text("head_img", &TS_Author_Info::headImgUrl),
              text("sex", &TS_Author_Info::sex), text("sign", &TS_Author_Info::sign),
              text("birthday", &TS_Author_Info::birthday), flag("isBindWx", &TS_Author_Info::isBindWx),
              flag("isBindPhone", &TS_Author_Info::isBindPhone), number("level_id", &TS_Author_Info::userLevel),
              number("score", &TS_Author_Info::userScore), number("isFollow", &TS_Author_Info::isFollow)},
             &COrvaneUrl::setHttpAuthorInfo)},
        {"book add", flatParser<TS_Books_AddBook>({number("book_id", &TS_Books_AddBook::bookId),
                                                   number("local_id", &TS_Books_AddBook::localId),
                                                   number("uid", &TS_Books_AddBook::uid)},
                                                  &COrvaneUrl::setHttpBooksAdd)},
        // Category and channel are texts in this reply.
        {"book edit",
         flatParser<TS_Books_EditBook>({text("book_name", &TS_Books_EditBook::bookName),
                                        text("cate_id", &TS_Books_EditBook::cateId),
                                        text("channel_type", &TS_Books_EditBook::channelType),
                                        text("cover", &TS_Books_EditBook::cover),
                                        text("intro", &TS_Books_EditBook::intro)},
                                       &COrvaneUrl::setHttpBooksEdit)},
        {"book information",
         flatParser<TS_Books_BookInfo>(
             {number("author_id", &TS_Books_BookInfo::authorId), number("book_id", &TS_Books_BookInfo::bookId),
              text("book_name", &TS_Books_BookInfo::bookName), number("cate_id", &TS_Books_BookInfo::cateId),
              number("channel_type", &TS_Books_BookInfo::channelType),
              number("chapter_count", &TS_Books_BookInfo::chapterCount), text("cover", &TS_Books_BookInfo::cover),
              number("create_time", &TS_Books_BookInfo::createTime),
              number("first_cate_id", &TS_Books_BookInfo::firstCateId), text("intro", &TS_Books_BookInfo::intro),
              number("update_time", &TS_Books_BookInfo::updateTime), number("word_num", &TS_Books_BookInfo::wordNum)},
             &COrvaneUrl::setHttpBooksInfo)},
        {"chapter text",
         flatParser<TS_Chapter_Content>(
             {text("content", &TS_Chapter_Content::content), text("chapter_name", &TS_Chapter_Content::chapterName),
              number("word_count", &TS_Chapter_Content::wordCount), number("book_id", &TS_Chapter_Content::bookId),
              number("chapter_id", &TS_Chapter_Content::chapterId),
              number("order_num", &TS_Chapter_Content::orderNum), number("status", &TS_Chapter_Content::status),
              number("create_time", &TS_Chapter_Content::createTime),
              number("update_time", &TS_Chapter_Content::updateTime)},
             &COrvaneUrl::setHttpChapterContent)},
        {"chapter add", flatParser<TS_Chapter_Add>({number("book_id", &TS_Chapter_Add::bookId),
                                                    number("local_id", &TS_Chapter_Add::localId),
                                                    number("chapter_id", &TS_Chapter_Add::chapterId),
                                                    text("chapter_name", &TS_Chapter_Add::chapterName)},
                                                   &COrvaneUrl::setHttpChapterAdd)},
        {"chapter edit", flatParser<TS_Chapter_Edit>({number("book_id", &TS_Chapter_Edit::bookId),
                                                      number("chapter_id", &TS_Chapter_Edit::chapterId),
                                                      number("volume_id", &TS_Chapter_Edit::volumeId),
                                                      flag("conflict", &TS_Chapter_Edit::conflict)},
                                                     &COrvaneUrl::setHttpChapterEdit)},
        {"volume add", flatParser<TS_Volume_Add>({number("volume_id", &TS_Volume_Add::volumeId)},
                                                 &COrvaneUrl::setHttpVolumeAdd)},
    };
}
}  // namespace apitable

#endif
