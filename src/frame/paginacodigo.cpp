/*
 * Finds which characters a code page can hold and swaps the others for close look-alikes. The
 * constructor opens an iconv converter from UTF-32 to the page; without one, every character
 * counts as held and texts pass untouched. ajusta() walks a UTF-16 text, asks the converter about
 * each character outside ASCII and takes a replacement from substituto() for those refused.
 * Answers are remembered in a table that even the const methods fill, so one object must not serve
 * two threads at once.
 */
#include "paginacodigo.h"
#include <QByteArray>
#include <iconv.h>
#include <vector>

namespace conv {

// Whether a character is held, asked of the C library's converter once per
// character and remembered.
class PaginaCodigo::Conversor {
public:
    explicit Conversor(iconv_t c) : m_iconv(c), m_estado(0x10000, 0) {}
    ~Conversor() { iconv_close(m_iconv); }

    bool tem(char32_t c)
    {
        if (c < 0x80)
            return true;
        // Beyond the table's 65536 entries nothing is remembered: the converter is asked each
        // time.
        if (c >= 0x10000)
            return converte(c);
        quint8& e = m_estado[c];
        if (e == 0)
            e = converte(c) ? 1 : 2;
        return e == 1;
    }

private:
    bool converte(char32_t c)
    {
        char32_t entrada = c;
        char saida[8];
        char* in = reinterpret_cast<char*>(&entrada);
        size_t nIn = sizeof entrada;
        char* out = saida;
        size_t nOut = sizeof saida;
        // Puts the converter back in its initial state, so that a refused character leaves nothing
        // behind for the next one.
        iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
        // An error returns (size_t)-1 and an approximate conversion a positive count, so only 0
        // means an exact one. A real "?" never gets here, as tem() answers for ASCII itself.
        const size_t r = iconv(m_iconv, &in, &nIn, &out, &nOut);
        // A converter that stands a "?" in for what it cannot hold is not
        // taken at its word.
        return r == 0 && nIn == 0 && !(nOut == sizeof saida - 1 && saida[0] == '?');
    }

    iconv_t m_iconv;
    std::vector<quint8> m_estado; // 0 not asked yet, 1 held, 2 not held
};

PaginaCodigo::PaginaCodigo(int numero)
    : m_numero(numero)
{
    if (numero <= 0 || numero == 65001)
        return;
    const QByteArray nome = "CP" + QByteArray::number(numero);
    iconv_t c = iconv_open(nome.constData(), "UTF-32LE");
    // Some iconv libraries know a page by only one of the names: for 1252, "CP1252" is tried, then
    // "WINDOWS-1252".
    if (c == iconv_t(-1))
        c = iconv_open(("WINDOWS-" + QByteArray::number(numero)).constData(), "UTF-32LE");
    if (c != iconv_t(-1))
        m_conversor = std::make_unique<Conversor>(c);
}

// Defined here because Conversor must be a complete type where its owning pointer is destroyed.
PaginaCodigo::~PaginaCodigo() = default;

bool PaginaCodigo::tem(char32_t c) const
{
    return !m_conversor || m_conversor->tem(c);
}

namespace {

// Box-drawing characters by what they draw: a line across, a line down, or
// a corner or crossing.
char32_t linha(char32_t c)
{
    static const char16_t horizontais[] = {0x2500, 0x2501, 0x2504, 0x2505, 0x2508, 0x2509, 0x254C, 0x254D,
                                           0x2550, 0x2574, 0x2576, 0x2578, 0x257A, 0x257C, 0x257E};
    static const char16_t verticais[] = {0x2502, 0x2503, 0x2506, 0x2507, 0x250A, 0x250B, 0x254E, 0x254F,
                                         0x2551, 0x2575, 0x2577, 0x2579, 0x257B, 0x257D, 0x257F};
    for (char16_t h : horizontais)
        if (c == h)
            return u'-';
    for (char16_t v : verticais)
        if (c == v)
            return u'|';
    if (c == 0x2571)
        return u'/';
    if (c == 0x2572)
        return u'\\';
    // Corners, crossings and whatever else of the caller's range is left.
    return u'+';
}

} // namespace

// The result always fits one UTF-16 unit, which ajusta() relies on when it narrows it.
char32_t PaginaCodigo::substituto(char32_t c) const
{
    char32_t s = u'?';
    if (c >= 0x2500 && c <= 0x257F) {
        s = linha(c);
    } else if ((c >= 0x2580 && c <= 0x259F) || c == 0x25A0) {
        s = u'#'; // blocks and shades
    } else {
        switch (c) {
        case 0x0131: s = u'i'; break; // dotless i
        case 0x0141: s = u'L'; break;
        case 0x0142: s = u'l'; break;
        case 0x0110: s = u'D'; break;
        case 0x0111: s = u'd'; break;
        case 0x2264: s = u'<'; break;
        case 0x2265: s = u'>'; break;
        case 0x2248: s = u'~'; break;
        case 0x2261: s = u'='; break;
        case 0x2219: s = u'.'; break;
        case 0x221A: s = u'v'; break;
        default: {
            // A letter with marks: the letter without them, when it stands alone.
            const QString base = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
            QString sem;
            for (QChar q : base) {
                if (!q.isMark())
                    sem += q;
            }
            // U+01CE splits into "a" and a caron, giving "a"; the ligature U+FB01 splits into two
            // letters and stays "?".
            if (sem.size() == 1 && !sem.at(0).isSurrogate())
                s = sem.at(0).unicode();
            break;
        }
        }
    }
    // The replacement may be missing from the page too, as a Cyrillic base letter is from a
    // Western one.
    return tem(s) ? s : char32_t(u'?');
}

// No value means the text can be used as it is. A returned text may still have 0 substitutions,
// when a surrogate pair stopped the first scan but proved to be held.
std::optional<QString> PaginaCodigo::ajusta(QStringView texto, int& substituidos) const
{
    substituidos = 0;
    if (!m_conversor)
        return std::nullopt;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    for (; i < n; ++i) {
        const char16_t c = texto[i].unicode();
        if (c >= 0x80 && (QChar::isSurrogate(c) || !m_conversor->tem(c)))
            break;
    }
    if (i == n)
        return std::nullopt;
    QString r;
    r.reserve(n);
    r.append(texto.left(i));
    while (i < n) {
        char32_t c = texto[i].unicode();
        qsizetype passo = 1;
        // A pair is one character: it is replaced by one unit and counted once. A surrogate
        // without its partner is never held.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(texto[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(char16_t(c), texto[i + 1].unicode());
            passo = 2;
        }
        if (c < 0x80 || (!QChar::isSurrogate(c) && m_conversor->tem(c))) {
            r.append(texto.mid(i, passo));
        } else {
            const char32_t s = substituto(c);
            r.append(QChar(char16_t(s)));
            ++substituidos;
        }
        i += passo;
    }
    return r;
}

} // namespace conv
