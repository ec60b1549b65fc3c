// Times the memo list of 1,000 memos of 20 to 400 characters: the list
// window from its construction to its first complete paint, beside a plain
// QListView of 1,000 text rows, and a key typed in a sticky window until its
// card on the list has been repainted.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringListModel>
#include <QTemporaryDir>

#include <cstdio>

#include "benchutil.h"
#include "paintcounter.h"
#include "manager/cmemomanager.h"
#include "ui/common/ctextedit.h"
#include "ui/memo/memoitemmanager.h"
#include "ui/memo/memoitemwidget.h"
#include "ui/memo/memolistwidget.h"

namespace {
constexpr int kAuthor = 7;
constexpr int kMemos = 1000;
// Seven and 101 are odd, so a median over either count is one measured round and not a mean of
// two.
constexpr int kOpenRounds = 7;
constexpr int kKeys = 101;

void report(const char *what, double ms, int rounds)
{
    bench::report(what, ms, rounds, 56, 2);
}

QString memoText(int i)
{
    // Lengths run from 20 to 400: memo 0 gets 20 characters, memo 1 gets 57, and memo 11 gets 46
    // because 407 wraps to 26. 37 and 381 share no factor, so each length comes up once before the
    // sequence repeats.
    return bench::chapterText(20 + (i * 37) % 381, i);
}

bool layMemos()
{
    // This handle and the query below both use Qt's default connection, so COrvaneDb::init has to
    // run before this function.
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery query;
    if (!db.transaction())
        return false;
    query.prepare(QStringLiteral("insert into tb_memo(color,content,updateTime,colorUpdateTime,memoId,uid) "
                                 "values(?,?,?,?,0,?)"));
    for (int i = 0; i < kMemos; ++i) {
        query.addBindValue(MemoItemManager::colorAt(i % MemoItemManager::kColorCount));
        query.addBindValue(memoText(i));
        // Each memo's time is one higher than the last, so ordering by either time column meets no
        // ties.
        query.addBindValue(1700000000 + i);
        query.addBindValue(1700000000 + i);
        query.addBindValue(kAuthor);
        if (!query.exec())
            return false;
    }
    return db.commit();
}

// Counts the paints a widget is sent; the event loop has finished one by the
// time it returns to the caller that saw the count move.
double timeListWindow()
{
    return bench::medianMs(kOpenRounds, [] {
        auto *list = new MemoListWidget(nullptr);
        list->show();
        // grab() renders the window before it returns, so the round needs no event loop. The
        // delete below is part of the round too.
        const bool drawn = !list->grab().isNull();
        delete list;
        return drawn;
    });
}

double timePlainList()
{
    QStringList rows;
    for (int i = 0; i < kMemos; ++i)
        rows << memoText(i);
    // The rows are built once outside the rounds, so a round covers only the model, the view and
    // its painting. The view is declared after the model and so is destroyed first.
    return bench::medianMs(kOpenRounds, [&rows] {
        QStringListModel model(rows);
        QListView view;
        view.resize(360, 650);
        view.setModel(&model);
        view.show();
        return !view.grab().isNull();
    });
}

double timeKeys()
{
    MemoItemManager::instance()->showMemoList(nullptr, nullptr);
    MemoListWidget *list = MemoItemManager::instance()->listWidget();
    // Painting the list now keeps its first paint out of the key rounds.
    list->grab();
    MemoItemWidget *window = MemoItemManager::instance()->creatItemWidget();
    window->setMemo(CPublicManager::instance()->memoList.last());
    // Paints still pending from opening the sticky window are delivered here, before the counter
    // exists, or the first key could be credited with one of them.
    QCoreApplication::processEvents();
    // An item view draws its rows on its viewport, so paints are counted there and not on the view
    // itself.
    bench::PaintCounter counter(list->listView()->viewport());
    return bench::medianMs(kKeys, [&] {
        // The count is read before the key is sent because sendEvent runs the handlers at once. A
        // paint made inside them still counts as going beyond it.
        const int before = counter.paints;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // The events go straight to the text edit, so the round does not depend on which window
        // has the focus.
        QApplication::sendEvent(window->textEdit(), &press);
        QApplication::sendEvent(window->textEdit(), &release);
        return counter.waitBeyond(before, 2000);
    });
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root);
    QApplication app(argc, argv);
    CPublicManager::instance()->authorInfo.uid = kAuthor;
    // The order matters: the tables must exist before the memos are laid, and the memos must be
    // committed before they are read back. The size check comes last and the chain stops at the
    // first failure.
    if (!COrvaneDb::instance()->init() || !layMemos() || !CMemoManager::instance()->reloadMemos()
        || CPublicManager::instance()->memoList.size() != kMemos) {
        std::printf("laying the memos failed\n");
        return 1;
    }
    report("memo list window to its first paint (goal: < 300)", timeListWindow(), kOpenRounds);
    report("plain QListView of 1,000 text rows to its first paint", timePlainList(), kOpenRounds);
    report("key in a sticky window to its card repainted (goal: < 16)", timeKeys(), kKeys);
    return 0;
}
