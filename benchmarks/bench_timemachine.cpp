// Times the time machine of a chapter on two generated 100,000-character
// versions, for three kinds of change: about 1 % scattered edits, one block
// of 3,000 characters added and one of 2,000 removed, and a third of the
// paragraphs touched. Each kind: the diff the dialog draws (goal under
// 100 ms), both panes filled for a version (goal under 300 ms), and the
// dialog opened on 30 stored versions of the chapter (goal under 500 ms),
// read from a real database.

#include <QApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <cstdio>

#include "benchutil.h"
#include "common/diff_match_patch.h"
#include "manager/cuimanager.h"
#include "ui/creation/sub/dialog_timemachine.h"

namespace {
// Builds a book of one chapter in a new database, generates one long version of its text and
// measures three edited copies as the chapter's present text. One seeded generator feeds the text,
// the edits and the stored history, so the order of the calls decides the data. For a kind of
// change, the diff is timed on the two strings alone; then the present text goes into the chapter
// record and the history into tb_contentblade, and the dialogs are built on both. A failed round
// comes back as -1 and is printed as failed.
constexpr int kAuthor = 7;
constexpr int kLength = 100000;
constexpr int kVersions = 30;
// Odd, so that the sorted times have a true middle: medianMs takes index 5 / 2 = 2, the third of
// five.
constexpr int kRounds = 5;
constexpr int kWidth = 50;

const QStringList &sentences()
{
    static const QStringList pool{
        QStringLiteral("夜色渐深，城中灯火一盏盏亮起。"), QStringLiteral("他推开窗，风里带着雨后的潮气。"),
        QStringLiteral("远处传来马蹄声，由远及近。"), QStringLiteral("她没有回头，只是把伞握得更紧了些。"),
        QStringLiteral("茶已经凉了，谁也没有去添。"), QStringLiteral("“你来迟了。”老人低声说。"),
        QStringLiteral("山路很长，石阶上长满了青苔。"), QStringLiteral("他想起十年前的那个冬天。")};
    return pool;
}

const QString kLetters = QStringLiteral("的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可");

// Indented paragraphs of two to six sentences, as a chapter of a serial reads.
QString chapterText(QRandomGenerator &random, int length)
{
    QString text;
    text.reserve(length + 64);
    // Whole paragraphs are added until the length is reached and the surplus is cut off, so the
    // text has exactly length characters and its last paragraph may break off mid-sentence.
    while (text.size() < length) {
        text += QStringLiteral("\u3000\u3000");
        const int count = 2 + random.bounded(5);
        for (int i = 0; i < count; ++i)
            text += sentences().at(random.bounded(sentences().size()));
        text += QLatin1Char('\n');
    }
    text.truncate(length);
    return text;
}

// Changes share of the characters at random places: replaced, deleted or
// one inserted after.
QString scatteredEdits(const QString &text, double share, QRandomGenerator &random)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        // Line breaks pass untouched, which keeps the number of paragraphs; share applies to the
        // other characters.
        if (c == QLatin1Char('\n') || random.generateDouble() >= share) {
            out += c;
            continue;
        }
        const QChar letter = kLetters.at(random.bounded(kLetters.size()));
        // Kind 0 writes the letter in place of c, 1 writes nothing, 2 writes c and then the
        // letter. Deletions and insertions are equally likely, so the length stays near the
        // original.
        const int kind = random.bounded(3);
        if (kind != 1)
            out += kind == 0 ? letter : c;
        if (kind == 2)
            out += letter;
    }
    return out;
}

QString blockEdits(const QString &text, QRandomGenerator &random)
{
    QString out = text;
    // The later block goes first: after the insertion, offset 80000 would fall on what was
    // character 77000. From 100,000 characters the result has 101,000.
    out.remove(80000, 2000);
    out.insert(10000, chapterText(random, 3000));
    return out;
}

// Every third paragraph gets one sentence more and a word changed.
QString paragraphEdits(const QString &text, QRandomGenerator &random)
{
    QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (int i = 0; i < paragraphs.size(); i += 3) {
        QString &paragraph = paragraphs[i];
        paragraph += sentences().at(random.bounded(sentences().size()));
        // Index 2 is the first behind the two-character indent: a paragraph of 40 draws from 2 to
        // 39, so the indent survives.
        if (paragraph.size() > 4)
            paragraph[2 + random.bounded(paragraph.size() - 2)] = kLetters.at(random.bounded(kLetters.size()));
    }
    return paragraphs.join(QLatin1Char('\n'));
}

// Sums the lengths of removed and added pieces, so a replaced character counts twice, once on
// either side.
int markedCharacters(const QString &version, const QString &present)
{
    int count = 0;
    for (const Diff &diff : diff_match_patch().diff_main(version, present, true))
        count += diff.operation == EQUAL ? 0 : diff.text.size();
    return count;
}

// The fixed 1s link the three rows by the ids they get as the first rows of a new database, and
// main asks for book 1 on the same ground.
bool layBook()
{
    QSqlQuery query;
    return query.exec(QStringLiteral("insert into tb_book(authorId,bookName,status) values(%1,'book',1)").arg(kAuthor))
        && query.exec(QStringLiteral("insert into tb_volume(localBookId,bookId,orderNum,volumeName) values(1,0,1,'v')"))
        && query.exec(QStringLiteral("insert into tb_chapter(localBookId,bookId,localVolumeId,orderNum,name,content) "
                                     "values(1,0,1,1,'chapter','')"));
}

// The chapter's versions: the given one newest, older ones beneath.
bool storeVersions(const T_Chapter &chapter, const QString &newest, QRandomGenerator &random)
{
    QSqlQuery query;
    // Clears the rows of the kind measured before, so that the table holds exactly kVersions rows
    // for the dialog.
    if (!query.exec(QStringLiteral("delete from tb_contentblade")))
        return false;
    query.prepare(QStringLiteral("insert into tb_contentblade(uid,localBookId,localChapterId,bookId,chapterId,"
                                 "content,wordCount,createTime) values(?,?,?,0,0,?,?,?)"));
    for (int n = 0; n < kVersions; ++n) {
        // Older versions are made from the newest, not from one another, so they stay about 0.2 %
        // away from it, some 200 changes in 100,000 characters.
        const QString text = n == 0 ? newest : scatteredEdits(newest, 0.002, random);
        // Values bind by position, so this order must follow the column list; bookId and chapterId
        // are literal zeros in the statement.
        query.addBindValue(kAuthor);
        query.addBindValue(chapter.localBookId);
        query.addBindValue(chapter.localId);
        query.addBindValue(text);
        query.addBindValue(T_Chapter::countWords(text));
        // Falls by 60 per version, so the times run in the order of n; the oldest, n = 29, gets
        // 1699998260.
        query.addBindValue(1700000000 - 60 * n);
        if (!query.exec())
            return false;
    }
    return true;
}

// Both names must match text browsers inside the dialog, because the pointers from findChild are
// used without a test.
bool panesFilled(const Dialog_TimeMachine &dialog)
{
    return !dialog.findChild<QTextBrowser *>(QStringLiteral("text_blade_content"))->document()->isEmpty()
           && !dialog.findChild<QTextBrowser *>(QStringLiteral("text_blade_current_content"))->document()->isEmpty();
}

void measure(const char *kind, T_Chapter *chapter, const QString &version, const QString &present,
             QRandomGenerator &random)
{
    std::printf("%s: %d characters marked\n", kind, markedCharacters(version, present));
    bench::report("  diff as the dialog draws it (< 100)",
                  bench::medianMs(kRounds, [&] { return !CUiManager::diffMarkup(version, present).isEmpty(); }),
                  kRounds, kWidth, 1);
    // The present text is set on the record alone; the chapter's row keeps the empty content
    // layBook gave it.
    chapter->content = present;
    chapter->contentLoaded = true;
    if (!storeVersions(*chapter, version, random)) {
        std::printf("  storing the versions failed\n");
        return;
    }
    Dialog_TimeMachine shown(chapter);
    shown.show();
    bench::report("  both panes filled for a version (< 300)", bench::medianMs(kRounds, [&] {
                      shown.showVersion(0);
                      return panesFilled(shown);
                  }),
                  kRounds, kWidth, 1);
    shown.hide();
    bench::report("  opened on 30 versions (< 500)", bench::medianMs(kRounds, [&] {
                      // Local to the round, so building, showing and destroying the dialog all
                      // fall within the time.
                      Dialog_TimeMachine dialog(chapter);
                      dialog.show();
                      QCoreApplication::processEvents();
                      return panesFilled(dialog);
                  }),
                  kRounds, kWidth, 1);
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    // Must precede QApplication, which picks its platform plugin from the environment while it is
    // constructed.
    bench::prepareWindowRun(root);
    QApplication app(argc, argv);
    if (!bench::signInWithBooks(kAuthor, layBook)) {
        std::printf("building the book failed\n");
        return 1;
    }
    T_Book *book = bench::listedBook(1);
    if (!book || book->chapters.isEmpty()) {
        std::printf("reading the book failed\n");
        return 1;
    }
    T_Chapter *chapter = book->chapters.first();
    // A fixed seed gives the same texts on each run, so that timings of two runs can be compared.
    QRandomGenerator random(42);
    const QString version = chapterText(random, kLength);
    std::printf("two versions of %d characters, %d stored versions per opening\n", kLength, kVersions);
    measure("about 1 % scattered edits", chapter, version, scatteredEdits(version, 0.01, random), random);
    measure("3,000 added and 2,000 removed", chapter, version, blockEdits(version, random), random);
    measure("a third of the paragraphs touched", chapter, version, paragraphEdits(version, random), random);
    return 0;
}
