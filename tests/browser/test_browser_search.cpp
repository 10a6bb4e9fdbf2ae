// Searches through the window's filters on a small catalogue: each filter alone, the table
// newest first, its count and talk time; search texts stay data.
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "browser/SqliteCallSearch.h"
#include "tests/browser/BrowserFixture.h"

namespace calllog {

namespace {

// A call that was never answered, marked by its null ready_utc. A null outcome stands for one that
// was cut and leaves progress empty. The duration is still stored, although it does not count as
// talk time.
QVariantMap attempt(int port, const char* started, QVariant outcome, qint64 ms) {
    return {
        {QStringLiteral("port"), port},
        {QStringLiteral("direction"), QVariant()},
        {QStringLiteral("caller_id"), QString()},
        {QStringLiteral("e1_number"), QStringLiteral("7777")},
        {QStringLiteral("outcome"), outcome},
        {QStringLiteral("progress"), outcome.isNull() ? QStringLiteral("") : outcome.toString()},
        {QStringLiteral("started_utc"), QString::fromLatin1(started)},
        {QStringLiteral("ready_utc"), QVariant()},
        {QStringLiteral("duration_ms"), ms}};
}

// The Z at the end of the text makes the result a UTC time, which callers convert to local time
// for the date editors.
QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// One search: what to set in the window, and the rows and summary that must come of it. The name
// also becomes part of the test's name.
struct SearchCase {
    const char* name;
    std::function<void(BrowserFixture&)> set;
    QStringList started;  // local start times of the rows expected, newest first
    // Talk time adds up the answered calls only. With no filter it is 60 + 10 + 45 = 115 s, shown
    // as 1:55; the attempts' 5, 4, 3, 31 and 2 s are left out.
    const char* summary;
};

// Failures then show the case by its name instead of the raw bytes of the struct.
void PrintTo(const SearchCase& searched, std::ostream* out) {
    *out << searched.name;
}

class SearchCatalogue : public BrowserFixture {
  protected:
    // Calls go in from oldest to newest, the reverse of the order in which the table shows them. A
    // change to any of them can alter the rows and totals of many cases below.
    void SetUp() override {
        insertCall({});  // 31/01 14:00 local, port 5, 60 s
        // Port 35 carries channel 5 of the other direction, so a search for channel 5 must find it
        // along with port 5.
        insertCall({{QStringLiteral("port"), 35},
                    {QStringLiteral("direction"), QStringLiteral("Sainte")},
                    {QStringLiteral("caller_id"), QStringLiteral("21999998888")},
                    {QStringLiteral("e1_number"), QStringLiteral("555")},
                    {QStringLiteral("started_utc"), QStringLiteral("2024-01-31T18:00:00.000Z")},
                    {QStringLiteral("ready_utc"), QStringLiteral("2024-01-31T18:00:02.000Z")},
                    {QStringLiteral("duration_ms"), 10000}});
        // Two attempts on one port with different outcomes: a search by port finds both, a search
        // by outcome only one.
        insertCall(attempt(7, "2024-02-01T10:00:00.000Z", 2, 5000));
        insertCall(attempt(7, "2024-02-01T11:00:00.000Z", 7, 4000));
        // Port 66 is channel 36, the case beyond the first board.
        insertCall(attempt(66, "2024-02-02T10:00:00.000Z", 4, 3000));
        // Outcome 1 without a line-ready is shown as not answered; with one it is answered. Its 31
        // s equal the minimum of the duration case, which shows that the limit is inclusive. That
        // case lists this attempt but counts only 60 + 45 s, 1:45, as talk time.
        insertCall(attempt(8, "2024-02-03T10:00:00.000Z", 1, 31000));
        insertCall(attempt(9, "2024-02-04T10:00:00.000Z", QVariant(), 2000));
        // Both numbers hold characters with a meaning in SQL: a quote and a comment mark in one,
        // the LIKE wildcards % and _ in the other.
        insertCall({{QStringLiteral("caller_id"), QStringLiteral("'; DROP TABLE calls; --")},
                    {QStringLiteral("e1_number"), QStringLiteral("50%_off")},
                    {QStringLiteral("started_utc"), QStringLiteral("2024-02-05T10:00:00.000Z")},
                    {QStringLiteral("ready_utc"), QStringLiteral("2024-02-05T10:00:01.000Z")},
                    {QStringLiteral("duration_ms"), 45000}});
        // Its tally loaded before the first search, so that every search below is answered
        // from memory as on a catalogue opened a while ago (test_search_tally holds it to SQL).
        openCatalogue = [](const QString& path) -> std::unique_ptr<browser::CallSearch> {
            auto search = std::make_unique<browser::SqliteCallSearch>(path);
            // EXPECT and not ASSERT, since a fatal assertion returns without a value and this
            // lambda has to return the search.
            EXPECT_TRUE(search->waitForTally());
            return search;
        };
        // Opened last, because the window has to find the calls and the opener above already in
        // place.
        openWindow();
    }
};

class BrowserSearch : public SearchCatalogue, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(BrowserSearch, FindsTheCallsOfEachFilterNewestFirst) {
    // The filters are only filled in here; the search runs at the click that follows.
    GetParam().set(*this);
    click("btnPesquisar");
    QStringList started;
    for (const QString& row : tableRows()) {
        // The first 16 characters keep the date, hour and minute: 31/01/2024 14:00:00 becomes
        // 31/01/2024 14:00.
        started << row.section(QLatin1Char('|'), 0, 0).mid(0, 16);
    }
    EXPECT_EQ(started, GetParam().started);
    EXPECT_EQ(text("lblResumo"), QString::fromUtf8(GetParam().summary));
    // An empty result must not come from a search that failed, so the error label is checked for
    // each case as well.
    EXPECT_EQ(text("lblErro"), QString());
}

// Local time here is three hours behind UTC, so a call stored at 10:00Z is listed at 07:00.
const QStringList kAll = {"05/02/2024 07:00", "04/02/2024 07:00", "03/02/2024 07:00",
                          "02/02/2024 07:00", "01/02/2024 08:00", "01/02/2024 07:00",
                          "31/01/2024 15:00", "31/01/2024 14:00"};

// Positions in cmbResultado are not the stored outcome codes: position 3 finds the stored 7,
// position 5 finds a stored 1 without line-ready, and position 6 finds the null outcome.
INSTANTIATE_TEST_SUITE_P(
    Filters, BrowserSearch,
    ::testing::Values(
        SearchCase{"none", [](BrowserFixture&) {}, kAll, "8 ligações · tempo de conversação 1:55"},
        SearchCase{"period",
                   [](BrowserFixture& f) {
                       // The dates count only with this box checked.
                       f.child<QCheckBox>("chkPeriodo")->setChecked(true);
                       // The editors hold local time, so the UTC instant is converted first. It is
                       // the exact start of a call that must be found: the lower end is inclusive.
                       f.child<QDateTimeEdit>("dtDe")->setDateTime(
                           utc("2024-02-01T10:00:00Z").toLocalTime());
                       // This too is the exact start of a call, the one of 02/02, so the upper end
                       // is inclusive as well.
                       f.child<QDateTimeEdit>("dtAte")->setDateTime(
                           utc("2024-02-02T10:00:00Z").toLocalTime());
                   },
                   {"02/02/2024 07:00", "01/02/2024 08:00", "01/02/2024 07:00"},
                   "3 ligações · tempo de conversação 0:00"},
        SearchCase{"port",
                   [](BrowserFixture& f) {
                       QTest::keyClicks(f.child<QLineEdit>("txtPortaCanal"), QStringLiteral("7"));
                   },
                   {"01/02/2024 08:00", "01/02/2024 07:00"},
                   "2 ligações · tempo de conversação 0:00"},
        SearchCase{"channel of both directions",
                   [](BrowserFixture& f) {
                       // Position 1 makes the number a channel instead of a port. Channel 5 finds
                       // the two calls on port 5 and the one on port 35.
                       f.child<QComboBox>("cmbPortaCanal")->setCurrentIndex(1);
                       QTest::keyClicks(f.child<QLineEdit>("txtPortaCanal"), QStringLiteral("5"));
                   },
                   {"05/02/2024 07:00", "31/01/2024 15:00", "31/01/2024 14:00"},
                   "3 ligações · tempo de conversação 1:55"},
        SearchCase{"channel on the second board",
                   [](BrowserFixture& f) {
                       f.child<QComboBox>("cmbPortaCanal")->setCurrentIndex(1);
                       // Channel 36 finds port 66 and nothing else, so channels go on counting
                       // past the first board.
                       QTest::keyClicks(f.child<QLineEdit>("txtPortaCanal"), QStringLiteral("36"));
                   },
                   {"02/02/2024 07:00"},
                   "1 ligação · tempo de conversação 0:00"},
        SearchCase{"direction",
                   [](BrowserFixture& f) { f.child<QComboBox>("cmbDirecao")->setCurrentIndex(2); },
                   {"31/01/2024 15:00"},
                   "1 ligação · tempo de conversação 0:10"},
        SearchCase{"part of a caller ID",
                   [](BrowserFixture& f) {
                       QTest::keyClicks(f.child<QLineEdit>("txtNumero"), QStringLiteral("3333"));
                   },
                   {"31/01/2024 14:00"},
                   "1 ligação · tempo de conversação 1:00"},
        SearchCase{"two digits of an E1 number",
                   [](BrowserFixture& f) {
                       // The pair occurs twice in 555, overlapping, and the call must still be
                       // listed and counted once.
                       QTest::keyClicks(f.child<QLineEdit>("txtNumero"), QStringLiteral("55"));
                   },
                   {"31/01/2024 15:00"},
                   "1 ligação · tempo de conversação 0:10"},
        SearchCase{"one digit of a caller ID",
                   [](BrowserFixture& f) {
                       QTest::keyClicks(f.child<QLineEdit>("txtNumero"), QStringLiteral("9"));
                   },
                   {"31/01/2024 15:00"},
                   "1 ligação · tempo de conversação 0:10"},
        SearchCase{"one digit of a caller ID or an E1 number",
                   [](BrowserFixture& f) {
                       // One call has the digit in its caller ID 21999998888, the other has it in
                       // its E1 number 4321. Either is enough, and 10 + 60 s make the 1:10.
                       QTest::keyClicks(f.child<QLineEdit>("txtNumero"), QStringLiteral("1"));
                   },
                   {"31/01/2024 15:00", "31/01/2024 14:00"},
                   "2 ligações · tempo de conversação 1:10"},
        SearchCase{"two digits side by side in an E1 number",
                   [](BrowserFixture& f) {
                       // The digits must stand together and in this order, as they do in 4321.
                       QTest::keyClicks(f.child<QLineEdit>("txtNumero"), QStringLiteral("43"));
                   },
                   {"31/01/2024 14:00"},
                   "1 ligação · tempo de conversação 1:00"},
        SearchCase{"two digits apart in a number",
                   [](BrowserFixture& f) {
                       // 4321 holds both a 1 and a 4, but never as 14, so finding the digits
                       // separately is not a match.
                       QTest::keyClicks(f.child<QLineEdit>("txtNumero"), QStringLiteral("14"));
                   },
                   {},
                   "0 ligações · tempo de conversação 0:00"},
        SearchCase{"two digits at the end of one number and the start of the next",
                   [](BrowserFixture& f) {
                       // The caller ID 21999998888 ends in 8 and the same call's E1 number 555
                       // begins with 5. Joining the two numbers without a break would find this
                       // pair by mistake.
                       QTest::keyClicks(f.child<QLineEdit>("txtNumero"), QStringLiteral("85"));
                   },
                   {},
                   "0 ligações · tempo de conversação 0:00"},
        SearchCase{"two digits before other characters",
                   [](BrowserFixture& f) {
                       // The pair begins 50%_off, so a number that also holds other characters is
                       // still found by its digits.
                       QTest::keyClicks(f.child<QLineEdit>("txtNumero"), QStringLiteral("50"));
                   },
                   {"05/02/2024 07:00"},
                   "1 ligação · tempo de conversação 0:45"},
        SearchCase{"wildcards are letters",
                   [](BrowserFixture& f) {
                       // Taken as a LIKE wildcard this would match all eight calls; only the one
                       // that really holds a percent sign may come back.
                       QTest::keyClicks(f.child<QLineEdit>("txtNumero"), QStringLiteral("%"));
                   },
                   {"05/02/2024 07:00"},
                   "1 ligação · tempo de conversação 0:45"},
        SearchCase{"SQL is a number like any other",
                   [](BrowserFixture& f) {
                       // The text finds the call that holds it letter for letter, and the table is
                       // still there to answer.
                       QTest::keyClicks(f.child<QLineEdit>("txtNumero"),
                                        QStringLiteral("'; DROP TABLE calls; --"));
                   },
                   {"05/02/2024 07:00"},
                   "1 ligação · tempo de conversação 0:45"},
        SearchCase{"quotes in a number",
                   [](BrowserFixture& f) {
                       // The quote and the OR are looked for as they stand. No number holds them,
                       // so the result is empty and without an error.
                       QTest::keyClicks(f.child<QLineEdit>("txtNumero"), QStringLiteral("\" OR 1"));
                   },
                   {},
                   "0 ligações · tempo de conversação 0:00"},
        SearchCase{
            "answered",
            [](BrowserFixture& f) { f.child<QComboBox>("cmbResultado")->setCurrentIndex(1); },
            {"05/02/2024 07:00", "31/01/2024 15:00", "31/01/2024 14:00"},
            "3 ligações · tempo de conversação 1:55"},
        SearchCase{
            "busy",
            [](BrowserFixture& f) { f.child<QComboBox>("cmbResultado")->setCurrentIndex(2); },
            {"01/02/2024 07:00"},
            "1 ligação · tempo de conversação 0:00"},
        SearchCase{
            "vacant",
            [](BrowserFixture& f) { f.child<QComboBox>("cmbResultado")->setCurrentIndex(3); },
            {"01/02/2024 08:00"},
            "1 ligação · tempo de conversação 0:00"},
        SearchCase{
            "congestion",
            [](BrowserFixture& f) { f.child<QComboBox>("cmbResultado")->setCurrentIndex(4); },
            {"02/02/2024 07:00"},
            "1 ligação · tempo de conversação 0:00"},
        SearchCase{
            "no answer",
            [](BrowserFixture& f) { f.child<QComboBox>("cmbResultado")->setCurrentIndex(5); },
            {"03/02/2024 07:00"},
            "1 ligação · tempo de conversação 0:00"},
        SearchCase{
            "cut",
            [](BrowserFixture& f) { f.child<QComboBox>("cmbResultado")->setCurrentIndex(6); },
            {"04/02/2024 07:00"},
            "1 ligação · tempo de conversação 0:00"},
        SearchCase{"minimum duration",
                   [](BrowserFixture& f) { f.child<QSpinBox>("spnDuracaoMinima")->setValue(31); },
                   {"05/02/2024 07:00", "03/02/2024 07:00", "31/01/2024 14:00"},
                   "3 ligações · tempo de conversação 1:45"}),
    [](const ::testing::TestParamInfo<SearchCase>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "part of a
        // caller ID" becomes part_of_a_caller_ID. Case names must still differ after this, since
        // duplicates are refused.
        std::string name;
        for (const char* c = param.param.name; *c != '\0'; ++c) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can have.
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

TEST_F(SearchCatalogue, OutcomesAreShownAsTheyWereSearched) {
    click("btnPesquisar");
    QStringList outcomes;
    for (const QString& row : tableRows()) {
        outcomes << row.section(QLatin1Char('|'), 7, 7);
    }
    // The order is that of kAll, newest first. The third and the last two are all stored as
    // outcome 1, and line-ready alone decides between not answered and answered.
    EXPECT_EQ(outcomes, QStringList({"Atendida", "Interrompida", "Não atendida", "Congestionamento",
                                     "Número vago", "Ocupado", "Atendida", "Atendida"}));
}

}  // namespace

}  // namespace calllog
