#include "quantia.h"
#include "main.h"
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace conv {

namespace {

// n / d rounded to the nearest integer, an exact half to the even neighbour.
qint64 dividePar(__int128 n, __int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) {
        q -= 1;
        r += d;
    }
    // now n = q*d + r with 0 <= r < d
    if (2 * r > d || (2 * r == d && (q & 1)))
        q += 1;
    return qint64(q);
}

} // namespace

Quantia Quantia::deDouble(double v)
{
    if (!std::isfinite(v))
        return Quantia();
    const double limite = double(std::numeric_limits<qint64>::max()) / 10000.0;
    if (std::fabs(v) >= limite)
        return deUnidades(v < 0 ? -std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::max());
    // Most amounts are a double nearest to a number of four decimals or
    // fewer. Below 2^38 two such numbers lie farther apart than a double's
    // own step, so that number is the double's shortest decimal text and the
    // amount itself.
    if (std::fabs(v) < 0x1p38) {
        const qint64 u = qint64(std::nearbyint(v * 10000.0));
        if (double(u) / 10000.0 == v)
            return deUnidades(u);
    }
    // Round from the shortest decimal text of the double, so that a value such
    // as 2.00005 is the exact half it was written as, not the binary neighbour.
    char texto[400]; // the longest fixed form of a double under the limit above, with room
    const std::to_chars_result t =
        std::to_chars(texto, texto + sizeof texto, std::fabs(v), std::chars_format::fixed);
    __int128 num = 0;
    __int128 den = 1;
    bool fraccao = false;
    for (const char* c = texto; c < t.ptr; ++c) {
        if (*c == '.') {
            fraccao = true;
            continue;
        }
        if (fraccao) {
            if (den > __int128(1) << 100)
                break; // digits this far down cannot change the ten-thousandth
            den *= 10;
        }
        num = num * 10 + (*c - '0');
    }
    const qint64 u = dividePar(num * 10000, den);
    return deUnidades(v < 0 ? -u : u);
}

Quantia Quantia::deTexto(const QString& texto)
{
    return deDouble(ValorNumerico(texto));
}

namespace {

// QVariant conversions of an amount, registered once before the first amount
// goes into a QVariant.
bool registaConversoes()
{
    QMetaType::registerConverter<Quantia, double>(&Quantia::paraDouble);
    QMetaType::registerConverter<Quantia, QString>(&Quantia::texto);
    QMetaType::registerConverter<Quantia, qlonglong>([](const Quantia& q) { return qlonglong(qRound64(q.paraDouble())); });
    QMetaType::registerConverter<Quantia, int>([](const Quantia& q) { return int(qRound64(q.paraDouble())); });
    return true;
}

} // namespace

QVariant Quantia::variant() const
{
    static const bool registado = registaConversoes();
    Q_UNUSED(registado);
    return QVariant::fromValue(*this);
}

namespace {

// The exact reading of a decimal text, for UTF-16 and Latin-1 alike.
template <typename Caracter>
std::optional<Quantia> leDecimal(const Caracter* p, qsizetype n)
{
    auto espaco = [](auto c) { return c == ' ' || c == '\t' || c == 0; };
    while (n > 0 && espaco(p[0])) {
        ++p;
        --n;
    }
    while (n > 0 && espaco(p[n - 1]))
        --n;
    bool negativo = false;
    if (n > 0 && (p[0] == '-' || p[0] == '+')) {
        negativo = p[0] == '-';
        ++p;
        --n;
    }
    // The value in ten-thousandths, then the first digit cut off and whether
    // any after it is set, for the rounding.
    __int128 u = 0;
    int decimais = -1;
    int digitos = 0;
    int primeiroCortado = -1;
    bool restoCortado = false;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = p[i];
        if (c == '.' && decimais < 0) {
            decimais = 0;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        const int d = int(c - '0');
        ++digitos;
        if (decimais >= 4) {
            if (primeiroCortado < 0)
                primeiroCortado = d;
            else if (d)
                restoCortado = true;
            continue;
        }
        u = u * 10 + d;
        if (decimais >= 0)
            ++decimais;
        if (u > (__int128(1) << 100))
            return std::nullopt;
    }
    if (digitos == 0)
        return std::nullopt;
    for (int i = std::max(decimais, 0); i < 4; ++i)
        u *= 10;
    if (primeiroCortado > 5 || (primeiroCortado == 5 && (restoCortado || (u & 1))))
        u += 1;
    if (u > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return Quantia::deUnidades(negativo ? -qint64(u) : qint64(u));
}

} // namespace

std::optional<Quantia> Quantia::deDecimal(QStringView texto)
{
    return leDecimal(texto.utf16(), texto.size());
}

std::optional<Quantia> Quantia::deDecimal(QLatin1String texto)
{
    return leDecimal(reinterpret_cast<const uchar*>(texto.data()), texto.size());
}

std::optional<Quantia> Quantia::deDoubleNoAlcance(double v)
{
    if (!std::isfinite(v) || std::fabs(v) >= double(std::numeric_limits<qint64>::max()) / 10000.0)
        return std::nullopt;
    return deDouble(v);
}

Quantia Quantia::deVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return Quantia();
    if (v.metaType() == QMetaType::fromType<Quantia>())
        return v.value<Quantia>();
    switch (v.typeId()) {
    // The common kinds read where they are, past the general conversion.
    case QMetaType::Double:
        return deDouble(*static_cast<const double*>(v.constData()));
    case QMetaType::LongLong:
        return deUnidades(*static_cast<const qlonglong*>(v.constData()) * 10000);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return deUnidades(v.toLongLong() * 10000);
    case QMetaType::Float:
        return deDouble(v.toDouble());
    case QMetaType::Bool:
        return Quantia(v.toBool() ? -1 : 0);
    default:
        return deTexto(v.toString());
    }
}

QString Quantia::texto() const
{
    const bool negativo = m_u < 0;
    quint64 a = negativo ? quint64(-(m_u + 1)) + 1 : quint64(m_u);
    QString s = QString::number(a / 10000);
    quint64 f = a % 10000;
    if (f) {
        QString fr = QStringLiteral("%1").arg(f, 4, 10, QChar(u'0'));
        while (fr.endsWith(u'0'))
            fr.chop(1);
        s += u'.' + fr;
    }
    return negativo ? u'-' + s : s;
}

Quantia Quantia::arredondaPar(int casas) const
{
    if (casas >= 4)
        return *this;
    if (casas < 0)
        casas = 0;
    qint64 passo = 1;
    for (int i = casas; i < 4; ++i)
        passo *= 10;
    return deUnidades(dividePar(m_u, passo) * passo);
}

Quantia Quantia::operator*(Quantia o) const
{
    return deUnidades(dividePar(__int128(m_u) * o.m_u, 10000));
}

Quantia Quantia::operator/(Quantia o) const
{
    if (o.m_u == 0)
        return Quantia();
    return deUnidades(dividePar(__int128(m_u) * 10000, o.m_u));
}

} // namespace conv
