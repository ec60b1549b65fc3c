// Times the sensitive-word check as the author runs it in the writing window
// on a 200,000-character chapter with about 1,600 hits of the seed list
// (some 1,500 words): the filter's findWords over the text alone; "检测" in
// the check dialog (opened with F7) to its result page painted; and each of
// the four treatments, from "确认" to the editor's new text painted.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchutil.h"
#include "common/bookrecords.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/sub/widget_sensitivewords.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/widget_creation_content.h"

namespace {
constexpr int kAuthor = 7;
constexpr int kLength = 200000;
constexpr int kHitEvery = 185;
constexpr int kRounds = 11;
constexpr int kTreatRounds = 5;
constexpr int kWidth = 52;
constexpr int kCommonList = 1;

// Prose without list words, one word of the list after every stretch.
QString chapterWithHits(const QStringList &words)
{
    // The filler has 26 characters and each stretch starts again at its first one. A stretch of
    // 185 is seven full runs and three characters, so each list word stands between the same
    // neighbours.
    static const QString filler = QStringLiteral("夜色渐深城中灯火一盏盏亮起他推开窗风里带着雨后的潮气");
    QString text;
    text.reserve(kLength + 64);
    int next = 0;
    while (text.size() < kLength) {
        for (int i = 0; i < kHitEvery; ++i)
            text.append(filler.at(i % filler.size()));
        // The words are taken in turn and start over at the end of the list. The list must not be
        // empty, or the remainder divides by zero; main checks this first.
        text.append(words.at(next++ % words.size()));
    }
    // The last stretch overshoots the length, so the cut may fall inside it or inside its word.
    text.truncate(kLength);
    return text;
}

void paintNow(QWidget *widget)
{
    // repaint() draws at once, and processEvents() then delivers what the drawing or an earlier
    // click has queued.
    widget->repaint();
    QApplication::processEvents();
}

template<typename T> T *pageChild(QWidget *dialog, const char *page, const char *name)
{
    // Both pages have a btnConfirm, so the search goes through the page first. The page must
    // exist, as its pointer is used unchecked; a missing child comes back as null.
    return dialog->findChild<QWidget *>(QLatin1String(page))->findChild<T *>(QLatin1String(name));
}

Widget_Creation *writingWindow()
{
    // openCreation hands back no window here, so the writing window is found by its type among the
    // top-level widgets.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Widget_Creation *>(widget))
            return found;
    }
    return nullptr;
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root, bench::QuickScene::Software);
    QApplication app(argc, argv);

    CPublicManager *store = CPublicManager::instance();
    store->authorInfo.windowSize = 1;
    if (!bench::signInWithBooks(kAuthor, [] { return bench::layOneChapterBook(kAuthor); })) {
        std::printf("building the book failed\n");
        return 1;
    }
    CSensitiveWordFilter &filter = store->sensitiveFilter;
    COrvaneDb::instance()->getSensitiveWords(kAuthor, &filter);
    QStringList words;
    // The filter keeps its common words in buckets; they are joined into one list to draw hits
    // from.
    for (const QStringList &bucket : filter.commonBuckets())
        words += bucket;
    if (words.isEmpty()) {
        std::printf("the seed list is empty\n");
        return 1;
    }
    const QString text = chapterWithHits(words);
    // This count is the reference for the timed rounds below, which fail if findWords returns any
    // other number.
    const int hits = filter.findWords(text, kCommonList);
    std::printf("chapter of %d characters, %d list words, %d hits\n", int(text.size()), int(words.size()), hits);

    const double find = bench::medianMs(kRounds, [&] { return filter.findWords(text, kCommonList) == hits; });
    bench::report("findWords over the chapter (goal: under 500)", find, kRounds, kWidth, 1);

    T_Book *book = bench::listedBook(1);
    CUiManager *windows = CUiManager::instance();
    windows->setSignInState(CUiManager::kSignInRestored);
    windows->openCreation(book);
    Widget_Creation *window = writingWindow();
    if (!window) {
        std::printf("no writing window\n");
        return 1;
    }
    Widget_Creation_Content *content = window->getContentWidget();
    Creation_TextEdit *edit = content->getTextEdit();
    // The chapter has to be in the editor before the check is opened and run on it.
    content->setChapterText(text, true);
    QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    // The key is sent through the window manager's signal, so no window needs the focus.
    emit windows->sig_Creation_HotKey_Press(&f7);
    auto *dialog = content->findChild<Widget_SensitiveWords *>();
    if (!dialog || !dialog->isVisible()) {
        std::printf("F7 opened no check\n");
        return 1;
    }
    auto *pages = dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *check = pageChild<QPushButton>(dialog, "pageSetting", "btnConfirm");
    auto *back = pageChild<QPushButton>(dialog, "pageResult", "btnCancel");
    auto *treat = pageChild<QPushButton>(dialog, "pageResult", "btnConfirm");
    // The dialog's first painting is done here, outside the rounds.
    paintNow(dialog);

    const double checked = bench::medianMs(kRounds, [&] {
        // Each round first returns to the settings page so that the check can be started again.
        // click() also works on a button whose page is hidden.
        back->click();
        check->click();
        paintNow(dialog);
        return pages->currentIndex() == 1;
    });
    bench::report("\"检测\" to the result page (goal: under 1000)", checked, kRounds, kWidth, 1);

    const char *const radios[] = {"radioButton", "radioButton_2", "radioButton_3", "radioButton_4"};
    const char *const names[] = {"highlight", "pinyin", "stars", "hyphens"};
    for (int mode = 0; mode < 4; ++mode) {
        std::vector<double> times;
        for (int round = 0; round < kTreatRounds; ++round) {
            // The last treatment may have changed the text, so the chapter is loaded and checked
            // afresh before the timer starts.
            content->setChapterText(text, true);
            back->click();
            check->click();
            pageChild<QRadioButton>(dialog, "pageResult", radios[mode])->setChecked(true);
            // This draws the reloaded chapter now, so that its painting is not charged to the
            // treatment.
            paintNow(edit->viewport());
            QElapsedTimer timer;
            timer.start();
            treat->click();
            paintNow(edit->viewport());
            times.push_back(timer.nsecsElapsed() / 1e6);
            // A treatment must lead back to page 0, and all but the highlight must also alter the
            // text. The comparison comes after the time is taken, so it adds nothing to it.
            if (pages->currentIndex() != 0 || (mode > 0 && edit->toPlainText() == text))
                times.back() = -1;
        }
        // A failed round is stored as -1 and sorts to the front, so a single failure makes the
        // whole result -1. Otherwise the third of the five times is the median.
        std::sort(times.begin(), times.end());
        const double failed = times.front() < 0 ? -1 : times[times.size() / 2];
        const QString what = QStringLiteral("\"确认\", %1, to the new text (goal: under 1000)").arg(names[mode]);
        bench::report(qPrintable(what), failed, kTreatRounds, kWidth, 1);
    }
    return 0;
}
