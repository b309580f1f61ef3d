/*
 * Paints the help page into an image by moving a Writer down it: a heading, a short paragraph,
 * then three sections whose entries come from the constant tables below. Writer keeps the painter,
 * the font family and a running top offset. Each call draws at that offset and advances it by the
 * height it used, so the order of the calls is the layout. The page's device pixel ratio is the
 * scale, so every position is in the page's own Width by Height coordinates. render hands the
 * final offset back through bottom and leaves the fit check to its caller.
 */
#include "HelpPage.h"

#include "Painting.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

namespace {

// One entry: the caption in bold at the left, the range right-aligned on the same row, and the
// meaning wrapped below. An empty range, as for the buttons, draws nothing on the right.
struct Item
{
    const char *caption;
    const char *range;
    const char *meaning;
};

// Captions as the settings window shows them in Dutch; ranges in the units
// and with the decimal point of the window's value fields.
constexpr Item Buttons[] = {
    {"Haal waarden op", "", "Leest de softwareversie en alle dertien instellingen uit de RVC."},
    {"Bewaar instellingen in RVC", "", "Schrijft de standen van alle regelaars in de RVC."},
};

constexpr Item Motion[] = {
    {"Minimum snelheid", "0 tot 100 %", "Laagste snelheid van de brug; nooit hoger dan de maximum snelheid."},
    {"Maximum snelheid", "0 tot 100 %", "Hoogste snelheid van de brug; nooit lager dan de minimum snelheid."},
    {"Optrek / Afrem vertraging", "0.0 tot 0.6 s", "Hoe geleidelijk de brug optrekt en weer afremt."},
    {"Aantal posities bij afremmen", "1 tot 4", "Over hoeveel posities v\u00f3\u00f3r het doel de brug afremt."},
    {"Correctie snelheid bij eind", "-20 tot 20 %",
     "Verhoogt of verlaagt de snelheid waarmee de brug het doel bereikt."},
    {"Kickstart snelheid", "0 tot 100 %", "Snelheid van het korte duwtje waarmee de motor op gang komt."},
    {"Kickstart duur", "0.0 tot 2.0 s", "Hoe lang dat duwtje bij het starten duurt."},
    {"Frequentie PWM", "1 tot 20 kHz", "Frequentie waarmee de spanning van de motor geschakeld wordt."},
};

constexpr Item Delays[] = {
    {"Startvertraging", "0.0 tot 12.7 s", "Wachttijd tussen de startopdracht en het draaien van de brug."},
    {"Vertraging bel", "0.0 tot 12.7 s", "Hoe lang de bel klinkt."},
    {"Sensor noodstop vertraging", "0.0 tot 12.7 s", "Wachttijd voordat een melding van de sensor de brug noodstopt."},
    {"Vertraging bij eind", "0.0 tot 12.7 s", "Wachttijd nadat de brug het doel heeft bereikt."},
    {"Vertraging afschakelen spanning brug", "0.0 tot 12.7 s",
     "Na deze tijd wordt de spanning van de brug uitgeschakeld."},
};

// Fifteen entries of two lines each only fit the page with tight, fixed
// line steps; the caller checks the bottom line against the page height.
constexpr int Margin = 10;
constexpr int Indent = 10;
constexpr int TextPixels = 11;
// The step of the caption row and of every wrapped line, two pixels more than the text size.
constexpr int Row = 13;
const QColor Ink(30, 30, 30);
const QColor RangeColour(0, 70, 160);

class Writer
{
public:
    Writer(QPainter &painter, const QString &family)
        : p(painter)
        , family(family)
    { }

    int y() const { return top; }

    // Takes 30 rows in all: a 24-row text box, a 2-pixel rule 25 rows down, then 5 rows of space.
    void heading(const QString &text)
    {
        p.setFont(font(19, true));
        p.setPen(DarkBlue);
        p.drawText(QRect(Margin, top, HelpPage::Width - 2 * Margin, 24), Qt::AlignLeft | Qt::AlignVCenter, text);
        top += 25;
        p.setPen(QPen(DarkBlue, 2));
        p.drawLine(Margin, top, HelpPage::Width - Margin, top);
        top += 5;
    }

    void paragraph(const QString &text)
    {
        p.setFont(font(TextPixels, false));
        p.setPen(Ink);
        // A paragraph that wraps to two lines advances top by 2 × 13 + 3 = 29.
        top += wrapped(Margin, text) + 3;
    }

    void section(const QString &text)
    {
        // Each section takes 18 rows: 2 above, the 15-row band, 1 below.
        top += 2;
        const QRect band(Margin, top, HelpPage::Width - 2 * Margin, 15);
        p.fillRect(band, QColor(226, 230, 245));
        p.setFont(font(12, true));
        p.setPen(DarkBlue);
        p.drawText(band.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        top += band.height() + 1;
    }

    // An entry whose meaning fits one line takes 13 + 13 + 2 = 28 rows; the meaning lines start
    // Indent further right than the caption.
    void item(const Item &item)
    {
        p.setFont(font(TextPixels, true));
        const QRect line(Margin, top, HelpPage::Width - 2 * Margin, Row);
        p.setPen(Qt::black);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(item.caption));
        p.setPen(RangeColour);
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(item.range));
        top += line.height();
        p.setFont(font(TextPixels, false));
        p.setPen(Ink);
        top += wrapped(Margin + Indent, QString::fromUtf8(item.meaning)) + 2;
    }

private:
    QFont font(int pixels, bool bold) const
    {
        QFont f(family);
        f.setPixelSize(pixels);
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferFullHinting);
        return f;
    }

    // Word wrap with a fixed line step: the font's own line spacing is a
    // few pixels looser than the page can afford.
    int wrapped(int left, const QString &text)
    {
        // Lines end at the right margin wherever they start: for a meaning starting at 20 the
        // width is 430 − 10 − 20 = 400.
        const int width = HelpPage::Width - Margin - left;
        const QFontMetrics metrics = p.fontMetrics();
        QStringList lines {QString()};
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A word always goes onto an empty line, even one wider than width, so an overlong
            // word runs past the margin instead of being dropped or looping. Empty text still
            // leaves one empty line and so uses one Row.
            const QString longer = lines.last().isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
            if (metrics.horizontalAdvance(longer) <= width || lines.last().isEmpty())
                lines.last() = longer;
            else
                lines.append(word);
        }
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRect(left, top + i * Row, width, Row), Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
        // The height used; the callers add it to top, which this method only reads.
        return static_cast<int>(lines.size()) * Row;
    }

    QPainter &p;
    QString family;
    // The first heading starts 8 rows below the top of the page.
    int top = 8;
};

} // namespace

QImage HelpPage::render(const QString &fontFamily, int &bottom, int scale)
{
    QImage page(Width * scale, Height * scale, QImage::Format_RGB32);
    page.setDevicePixelRatio(scale);
    page.fill(QColor(252, 252, 248));
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    Writer w(painter, fontFamily);
    w.heading(QStringLiteral("Help voor RVC Instellen"));
    w.paragraph(QStringLiteral("Lees de waarden uit de RVC, pas ze aan met de regelaars en bewaar ze weer."));
    w.section(QStringLiteral("Knoppen"));
    for (const Item &item : Buttons)
        w.item(item);
    w.section(QStringLiteral("Draaien"));
    for (const Item &item : Motion)
        w.item(item);
    w.section(QStringLiteral("Vertragingen (in stappen van 0.1 s)"));
    for (const Item &item : Delays)
        w.item(item);

    // The logical row just below the last entry; the page is returned whether or not that lies
    // within Height.
    bottom = w.y();
    return page;
}
