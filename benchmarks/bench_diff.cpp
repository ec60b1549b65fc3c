// Times the character diff of the merge dialog on generated 100,000-character
// chapters: 1 % and 5 % scattered edits (diff_main, goal under 100 ms, beside
// dtl alone over the whole texts), both panes of the dialog filled (goal
// under 300 ms), one block of 3,000 characters inserted and one of 2,000
// deleted far apart (goal under 100 ms and at most 6,000 marked), and two
// unrelated texts (a correct diff within 1.5 s).

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextEdit>

#include <dtl/dtl.hpp>

#include <cstdio>
#include <vector>

#include "benchutil.h"
#include "common/diff_match_patch.h"
#include "manager/cuimanager.h"
#include "ui/creation/mergeconflictdlg.h"

namespace {
constexpr int kLength = 100000;
constexpr int kRounds = 5;
constexpr int kWidth = 44;

const QStringList &sentences()
{
    static const QStringList pool{
        QStringLiteral("夜色渐深，城中灯火一盏盏亮起。"), QStringLiteral("他推开窗，风里带着雨后的潮气。"),
        QStringLiteral("远处传来马蹄声，由远及近。"), QStringLiteral("她没有回头，只是把伞握得更紧了些。"),
        QStringLiteral("茶已经凉了，谁也没有去添。"), QStringLiteral("“你来迟了。”老人低声说。"),
        QStringLiteral("山路很长，石阶上长满了青苔。"), QStringLiteral("他想起十年前的那个冬天。")};
    return pool;
}

// Paragraphs of two to six sentences, as a chapter of a serial reads.
QString chapter(QRandomGenerator &random, int length)
{
    QString text;
    text.reserve(length + 64);
    while (text.size() < length) {
        // Gives 2 to 6, as bounded(5) yields 0 to 4.
        const int count = 2 + random.bounded(5);
        for (int i = 0; i < count; ++i)
            text += sentences().at(random.bounded(sentences().size()));
        text += QLatin1Char('\n');
    }
    // The loop adds whole paragraphs and overshoots; cutting gives exactly the length asked for,
    // even in mid-sentence.
    text.truncate(length);
    return text;
}

const QString kLetters = QStringLiteral("的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动");

// Changes share of the characters at random places: replaced, deleted or
// one inserted after.
QString scatteredEdits(const QString &text, double share, QRandomGenerator &random)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        // generateDouble lies from 0 up to but not including 1, so a share of 0.01 lets about
        // 1,000 of 100,000 characters through to be edited.
        if (random.generateDouble() >= share) {
            out += c;
            continue;
        }
        const QChar letter = kLetters.at(random.bounded(kLetters.size()));
        // The three edits are equally likely, and deletions and insertions balance out on average,
        // so the text keeps roughly its length. A replacement can draw the letter that already
        // stood there and then changes nothing.
        switch (random.bounded(3)) {
        case 0:
            out += letter;
            break;
        case 1:
            break;
        default:
            out += c;
            out += letter;
        }
    }
    return out;
}

// Counts deleted and inserted characters alike, so one replaced character counts as two.
int marked(const QList<Diff> &diffs)
{
    int count = 0;
    for (const Diff &diff : diffs)
        count += diff.operation == EQUAL ? 0 : diff.text.size();
    return count;
}

// Rebuilds both texts from the diff: equal and deleted parts must give the first, equal and
// inserted parts the second. For "ab" against "ac" the parts are equal "a", deleted "b", inserted
// "c", which give "ab" and "ac" again.
bool correct(const QList<Diff> &diffs, const QString &first, const QString &second)
{
    QString a;
    QString b;
    for (const Diff &diff : diffs) {
        if (diff.operation != INSERT)
            a += diff.text;
        if (diff.operation != DELETE)
            b += diff.text;
    }
    return a == first && b == second;
}

double dtlAloneMs(const QString &first, const QString &second)
{
    // Both texts become code points before the clock starts; the copies into std::vector that dtl
    // takes are made inside the timed part.
    const QVector<uint> a = first.toUcs4();
    const QVector<uint> b = second.toUcs4();
    return bench::medianMs(1, [&] {
        dtl::Diff<uint, std::vector<uint>> script(std::vector<uint>(a.begin(), a.end()),
                                                  std::vector<uint>(b.begin(), b.end()));
        script.compose();
        return !script.getSes().getSequence().empty();
    });
}

void diffRow(const char *what, const QString &first, const QString &second, int rounds)
{
    QList<Diff> diffs;
    const double ms = bench::medianMs(rounds, [&] {
        // The result is kept outside the lambda, so the diff of the last round can be counted
        // afterwards. The check for correctness runs within the round and makes a wrong diff fail
        // it.
        diffs = diff_match_patch().diff_main(first, second, true);
        return correct(diffs, first, second);
    });
    bench::report(what, ms, rounds, kWidth, 1);
    std::printf("%-*s %10d characters marked\n", kWidth, "", marked(diffs));
}

void scattered(double share, QRandomGenerator &random)
{
    const QString cloud = chapter(random, kLength);
    const QString local = scatteredEdits(cloud, share, random);
    // Held in a variable because report takes a bare pointer: the bytes must live until the call
    // has returned.
    const QByteArray name = QStringLiteral("diff_main, %1 % scattered").arg(share * 100).toUtf8();
    diffRow(name.constData(), cloud, local, kRounds);
    const QByteArray alone = QStringLiteral("dtl alone, %1 % scattered").arg(share * 100).toUtf8();
    bench::report(alone.constData(), dtlAloneMs(cloud, local), 1, kWidth, 1);
}

void panesFilled(QRandomGenerator &random)
{
    // Generated before the local T_Chapter below is declared, since that variable hides the
    // chapter function for the rest of the scope.
    const QString cloud = chapter(random, kLength);
    T_Book book;
    T_Chapter chapter;
    chapter.content = scatteredEdits(cloud, 0.01, random);
    const double ms = bench::medianMs(kRounds, [&] {
        MergeConflictDlg dialog;
        dialog.setMergeChapter(&book, &chapter);
        // Emits the signal that hands the dialog the other text. It names the same chapter object
        // that setMergeChapter was given, and the filled local pane then shows that the dialog
        // took it.
        emit CUiManager::instance()->sig_ChapterConflictContent(&chapter, cloud);
        return !dialog.findChild<QTextEdit *>(QStringLiteral("textEditLocal"))->document()->isEmpty();
    });
    bench::report("both panes filled, 1 % scattered (< 300)", ms, kRounds, kWidth, 1);
}

void blocks(QRandomGenerator &random)
{
    const QString cloud = chapter(random, kLength);
    QString local = cloud;
    // The deletion comes first because it lies further on: inserting 3,000 characters at 10,000
    // beforehand would shift the text, and position 80,000 would name another passage. An exact
    // diff marks about 5,000 characters, within the goal of 6,000.
    local.remove(80000, 2000);
    local.insert(10000, chapter(random, 3000));
    diffRow("diff_main, 3,000 in and 2,000 out (< 100)", cloud, local, kRounds);
}

void unrelated(QRandomGenerator &random)
{
    const QString first = chapter(random, kLength);
    const QString second = chapter(random, kLength);
    // Runs a single round, as two texts with little in common are the slowest case for a diff.
    diffRow("diff_main, unrelated texts (< 1500)", first, second, 1);
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root);
    QApplication app(argc, argv);
    if (!COrvaneDb::instance()->init()) {
        std::printf("the database could not be opened\n");
        return 1;
    }
    // The fixed seed gives the same texts in every run, so results can be compared. All the steps
    // below draw from this one generator, so adding, dropping or reordering one changes the texts
    // of those after it.
    QRandomGenerator random(42);
    std::printf("goal: diff_main under 100 ms for 1 %% scattered edits of %d characters\n", kLength);
    scattered(0.01, random);
    scattered(0.05, random);
    panesFilled(random);
    blocks(random);
    unrelated(random);
    return 0;
}
