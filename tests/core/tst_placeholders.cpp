// SPDX-License-Identifier: MIT
// Placeholders: which parts of a text are read as placeholders, what a
// translation's differ by, through the UTF-8 and the QString entries alike,
// and that texts which agree are compared without allocating.
#include "editor/placeholders.h"
#include "test_main.h"

#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <new>

// Every allocation of the program is counted, so that a test can tell that
// a comparison made none. All the forms that are not over-aligned are
// replaced together, so that what one of them gives another frees (the
// sanitizers would take a pair of theirs and ours for a mismatch).
namespace {
// Checks how placeholders are found in a text and how those of a translation are compared with the
// reference's. Tables of texts feed extraction() and comparison(), which put each row through both
// the QString and the UTF-8 functions and expect the same answer. A further test sets the
// comparison against sorted lists for a large number of made-up pairs. The last one reads this
// counter, which the replaced operators new raise, before and after a few comparisons and expects
// no difference.
std::size_t allocations = 0;

// malloc(0) may return null, which would look like a failure, so an empty request asks for one
// byte. A real failure comes back as null, which is what the nothrow forms must return.
void *counted(std::size_t size) noexcept
{
    ++allocations;
    return std::malloc(size ? size : 1);
}

// The plain forms of operator new may not return null, so a failed request is turned into the
// exception callers expect.
void *countedOrThrow(std::size_t size)
{
    if (void *p = counted(size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void *operator new(std::size_t size) { return countedOrThrow(size); }
void *operator new[](std::size_t size) { return countedOrThrow(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return counted(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return counted(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
// The size is not needed, as free() finds it by itself, but the sized forms must be replaced too
// because the compiler may call them instead.
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
// Called when a constructor throws inside a nothrow new expression.
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

using namespace tallywick;

namespace {

// Brings the UTF-8 result into the type of the expected list, so that one column of the table
// serves both functions.
QStringList fromUtf8(const std::vector<std::string> &list)
{
    QStringList out;
    for (const std::string &s : list)
        out << QString::fromStdString(s);
    return out;
}

} // namespace

class TestPlaceholders : public QObject
{
    Q_OBJECT

private slots:
    void extraction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");

        QTest::newRow("plain text") << "Open the file" << QStringList();
        QTest::newRow("every form") << "{{ name }} {name} {0} %s %d %i %u %f %x %X %@ %1$s %2$d"
                                    << QStringList{"{{ name }}", "{name}", "{0}", "%s", "%d", "%i", "%u", "%f", "%x", "%X", "%@", "%1$s", "%2$d"};
        // What is reported is a normal form with one space on each side, whatever stood there:
        // none, tabs or line breaks. That is why {{name}} and {{ name }} later compare as equal.
        QTest::newRow("spacing inside {{ }} is trimmed") << "{{name}}{{  name\t}} {{\r\nname }}" << QStringList{"{{ name }}", "{{ name }}", "{{ name }}"};
        QTest::newRow("spacing within a {{ }} name is kept") << "{{ a | b }} {{a|b}}" << QStringList{"{{ a | b }}", "{{ a|b }}"};
        QTest::newRow("{{ }} holding nothing") << "{{ }} {{}} {{\t}}" << QStringList();
        QTest::newRow("{{ x }} is not also {x}") << "{{x}}" << QStringList{"{{ x }}"};
        // The outermost braces are left over on both sides, and only the inner pair counts.
        QTest::newRow("three braces") << "{{{x}}}" << QStringList{"{{ x }}"};
        QTest::newRow("braces not closed") << "{name {{ other {0 %" << QStringList();
        // The double form fails for want of a second closing brace, but {x} can still be read from
        // the second opening brace.
        QTest::newRow("{{ closed by one brace") << "{{x} y}}" << QStringList{"{x}"};
        QTest::newRow("a brace inside {{ }}") << "{{ a { b }}" << QStringList();
        // A name in single braces is either digits alone, as in {007}, or starts with a letter or
        // underscore; {1a} is neither.
        QTest::newRow("single braces take no spaces or odd names") << "{ name } {1a} {a-b} {} {_a1} {007}" << QStringList{"{_a1}", "{007}"};
        // Pairs of percent signs are taken from the left: %%s is a sign and an s, %%%s is a sign
        // and then %s, and %%%%d is two signs and a d. So a single placeholder is found.
        QTest::newRow("%% is a percent sign") << "100%% %%s %%%s %%%%d" << QStringList{"%s"};
        QTest::newRow("printf flags, width, precision, length")
            << "%-5d %05d %.2f %lld %hhu %zu %+d %#x %3$.1f %10$s %ls"
            << QStringList{"%-5d", "%05d", "%.2f", "%lld", "%hhu", "%zu", "%+d", "%#x", "%3$.1f", "%10$s", "%ls"};
        // Stricter than printf in places: a space is not taken as a flag, or "100% done" would
        // hold a placeholder, and a precision needs digits after its point. Positions start at 1,
        // and at most two h are read as a length.
        QTest::newRow("percent signs in prose") << "50 % off, 100% done, %q, %1$, %.f, %0$s, %hhhd, %" << QStringList();
        // Double braces take names in other scripts, while single braces take ASCII names only, so
        // {naïve} and {名前} are plain text.
        QTest::newRow("non-ASCII beside placeholders")
            << QString::fromUtf8("Grüße,{name}! Ça coûte %d€. {{ имя }}😀%s{naïve}{名前}")
            << QStringList{"{name}", "%d", QString::fromUtf8("{{ имя }}"), "%s"};
        QTest::newRow("repeats in their order") << "%s and {0} and %s" << QStringList{"%s", "{0}", "%s"};
    }
    void extraction()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QCOMPARE(placeholdersOf(QStringView(text)), found);
        QCOMPARE(fromUtf8(placeholdersOf(text.toStdString())), found);
    }

    void comparison_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("reason"); // null: the same placeholders

        // Null, not merely empty, because comparison() tells agreement by isNull(); a row written
        // with "" as its reason would count as a difference.
        const QString same;
        QTest::newRow("no placeholder characters") << "Open" << QString::fromUtf8("Öffnen") << same;
        QTest::newRow("same order") << "Hi {{ name }}, %d new" << "Hallo {{ name }}, %d neu" << same;
        QTest::newRow("another order") << "{a} then {b}" << "{b} vor {a}" << same;
        QTest::newRow("positions in another order") << "%1$s of %2$s" << "%2$s de %1$s" << same;
        QTest::newRow("repeats in another order") << "%s {0} %s" << "{0} %s %s" << same;
        QTest::newRow("{{ }} spaced otherwise") << "Hello {{ name }}" << "Hallo {{name}}" << same;
        QTest::newRow("%% either way") << "100%%" << "100 %%%%" << same;
        // An empty translation is not held against the reference, though the placeholder is
        // missing from it.
        QTest::newRow("empty translation") << "Hello {{ name }}" << "" << same;

        QTest::newRow("lacks {{ name }}") << "Hello {{ name }}" << "Hallo" << "lacks {{ name }}";
        QTest::newRow("has one the reference has not") << "Count" << "Zahl %d" << "has %d, not in the reference";
        QTest::newRow("has it twice, the reference not") << "x" << "%d %d" << "has %d twice, not in the reference";
        QTest::newRow("empty reference") << "" << "%s" << "has %s, not in the reference";
        // The count in brackets appears only where the reference has the placeholder more than
        // once: 1 of 2 here, but nothing for a single one that is lacking.
        QTest::newRow("lacks one of two") << "%s and %s" << "%s und" << "lacks %s (1 of 2)";
        QTest::newRow("lacks both") << "%s and %s" << "und" << "lacks %s (0 of 2)";
        QTest::newRow("one more") << "{0}" << "{0} {0}" << "has {0} twice, the reference once";
        // Numbers are put in words up to two, and as "3 times" from three on.
        QTest::newRow("three") << "{0} {0}" << "{0}{0}{0}" << "has {0} 3 times, the reference twice";
        QTest::newRow("a position is not the plain form") << "%1$s" << "%s" << "lacks %1$s; has %s, not in the reference";
        QTest::newRow("another precision") << "%.2f" << "%.1f" << "lacks %.2f; has %.1f, not in the reference";
        QTest::newRow("{{ x }} is not {x}") << "{{ x }}" << "{x}" << "lacks {{ x }}; has {x}, not in the reference";
        QTest::newRow("%% is not %s") << "100%%" << "100%s" << "has %s, not in the reference";
        // {{ a }} stands twice in the reference and once in the translation, and is named once, as
        // 1 of 2. {b} agrees and is left out. What is lacking comes in the reference's order, then
        // what is extra in the translation's.
        QTest::newRow("the reference's first, then the translation's")
            << "{{ a }} {b} %s {{ a }}" << "{c} %d {b} {{a}}"
            << "lacks {{ a }} (1 of 2); lacks %s; has {c}, not in the reference; has %d, not in the reference";
        QTest::newRow("non-ASCII names") << QString::fromUtf8("Grüße {name}, {{ имя }}") << QString::fromUtf8("Привет {nome}, {{имя}}")
                                         << "lacks {name}; has {nome}, not in the reference";
        QTest::newRow("same at first, then not") << "{a} {b} {c}" << "{a} {b}" << "lacks {c}";
    }
    void comparison()
    {
        QFETCH(QString, reference);
        QFETCH(QString, translation);
        QFETCH(QString, reason);

        // Null and empty strings compare equal in Qt, so this line alone cannot tell "no
        // difference" from an empty reason; the check of has_value() below does so for the UTF-8
        // function.
        QCOMPARE(placeholderDifference(QStringView(reference), QStringView(translation)).value_or(QString()), reason);
        const std::optional<std::string> utf8 = placeholderDifference(reference.toStdString(), translation.toStdString());
        QCOMPARE(utf8.has_value(), !reason.isNull());
        QCOMPARE(QString::fromStdString(utf8.value_or(std::string())), reason);
        QCOMPARE(samePlaceholders(QStringView(reference), QStringView(translation)), reason.isNull());
        QCOMPARE(samePlaceholders(reference.toStdString(), translation.toStdString()), reason.isNull());
    }

    // The comparison, which reads two texts side by side and counts them in
    // full only where they part, says what comparing their placeholders as
    // lists in any order says, for every pair of texts made of a few pieces
    // (a piece may also complete another one's form).
    void comparisonAgreesWithTheLists()
    {
        // Some pieces are only halves: "{{a" followed by "}}" makes a placeholder, and "%" before
        // "%s" undoes one. Ten pieces give 100 pairs with four texts each, so 400 texts and
        // 160,000 comparisons, among them each text with itself.
        const std::vector<std::string> pieces = {"", "x", "{a}", "%s", "{{ a }}", "{{a", "}}", "%1$s", "%", "{"};
        std::vector<std::string> texts;
        for (const std::string &a : pieces) {
            for (const std::string &b : pieces) {
                texts.push_back(a + b);
                for (const char *c : {"%s", "{a}", "a}"})
                    texts.push_back(a + b + c);
            }
        }
        std::vector<std::vector<std::string>> lists;
        for (const std::string &text : texts) {
            lists.push_back(placeholdersOf(text));
            // Sorting makes the order irrelevant but keeps repeats, so a placeholder used twice
            // still differs from one used once.
            std::sort(lists.back().begin(), lists.back().end());
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string &reference = texts[i];
            for (std::size_t k = 0; k < texts.size(); ++k) {
                const std::string &translation = texts[k];
                // The empty translation needs its own case, as it agrees with any reference
                // whatever the lists say.
                const bool same = translation.empty() || lists[i] == lists[k];
                // Both functions have to match the lists: the first must return the expected
                // answer, and the second must give a reason exactly when the texts differ. The
                // first pair that fails ends the test and is printed.
                if (samePlaceholders(reference, translation) != same || placeholderDifference(reference, translation).has_value() == same)
                    QFAIL(qPrintable(QStringLiteral("\"%1\" beside \"%2\"").arg(QString::fromStdString(reference), QString::fromStdString(translation))));
            }
        }
    }

    // A million texts are compared for the status: texts without "{" or
    // "%", and texts that keep their placeholders in order, cost no
    // allocation.
    void noAllocationWhileTheTextsAgree()
    {
        // Proves first that the counter moves at all; if the replaced operators were not in use,
        // the zero expected below would mean nothing.
        std::size_t before = allocations;
        auto *probe = new std::vector<int>(4);
        delete probe;
        QVERIFY2(allocations > before, "allocations are not counted");

        const std::string plain = "No placeholder characters here at all, only words";
        const std::string translated = "Hier stehen nur W\xc3\xb6rter";
        const std::string reference = "Hello {{ name }}, %1$s has %d new in {0}, 100%%";
        const std::string translation = "Hallo {{name}}, %1$s hat %d neue in {0}, 100 %%";
        // Built before the counter is read again, so that only the comparisons lie between the two
        // readings.
        const QString qReference = QString::fromStdString(reference);
        const QString qTranslation = QString::fromStdString(translation);

        before = allocations;
        // The chain stops at the first wrong answer and would skip the remaining calls, so the
        // count means something only if same is true; that is checked first. The longer pair
        // differs in the spacing of {{ name }} and before %%, and still may not allocate.
        bool same = samePlaceholders(plain, translated) && samePlaceholders(reference, translation)
                    && samePlaceholders(QStringView(qReference), QStringView(qTranslation)) && !placeholderDifference(plain, translated)
                    && !placeholderDifference(reference, translation);
        // Taken before the check macros run, so that anything they allocate is left out.
        const std::size_t made = allocations - before;
        QVERIFY(same);
        QCOMPARE(made, std::size_t(0));
    }
};

TALLYWICK_TEST_MAIN(TestPlaceholders)
#include "tst_placeholders.moc"
