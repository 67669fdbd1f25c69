#pragma once
#include <QChar>
#include <QList>
#include <QString>

#include <cmath>

// The demo company's random choices, and the small helpers every writer of its
// files uses.
namespace conv::demo {

inline QString ficheiro(const QString& pasta, const QString& nome)
{
    return pasta + u'/' + nome + QStringLiteral(".dbf");
}

inline double arred(double v, int casas = 2)
{
    const double f = std::pow(10.0, casas);
    return std::round(v * f) / f;
}

// ---- Deterministic random choices (splitmix64: the same on every platform) ----

class Sorte {
public:
    explicit Sorte(quint64 semente) : m_estado(semente) {}
    quint64 proximo()
    {
        quint64 z = (m_estado += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int entre(int a, int b) { return a + int(proximo() % quint64(b - a + 1)); }
    double real(double a, double b) { return a + (b - a) * double(proximo() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return real(0, 1) < p; }
    template <class T> const T& um(const QList<T>& l) { return l[entre(0, int(l.size()) - 1)]; }
    QString digitos(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + entre(0, 9));
        return s;
    }

private:
    quint64 m_estado;
};

} // namespace conv::demo
