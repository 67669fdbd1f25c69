/*
 * Writes dBASE III files in code page 850 and edits existing ones in memory. EscritorDbf puts out
 * the header first, then collects each row value by value with <<, moves it to an output buffer in
 * regista() and fills in the record count in fecha(). EdicaoDbf loads a whole file, changes its
 * rows in place and touches the disk again only in grava(). Both report failures by throwing
 * ErroDbf and count field offsets from the deletion byte, which is byte 0 of each row.
 */
#include "dbfescrita.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace conv::demo {

namespace {

// Characters of bytes 0x80 to 0xFF in code page 850, generated once with
// Python's codecs: bytes(range(128, 256)).decode('cp850').
constexpr char16_t kCp850Alto[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The reverse of the table above over the whole basic plane, built on first use.
const std::array<char, 65536>& tabelaCp850()
{
    // A static local is initialised once, even with several threads. With 65536 entries, any
    // char16_t is a valid index.
    static const std::array<char, 65536> tabela = [] {
        std::array<char, 65536> t;
        // Characters outside the code page come out as "?"; one beyond the basic plane is two
        // UTF-16 units and so gives two of them.
        t.fill('?');
        for (int c = 0; c < 128; ++c)
            t[size_t(c)] = char(c);
        // For example, U+00E7 (ç) is entry 7 and maps to 0x87, and U+00E3 (ã) is entry 70 and maps
        // to 0xC6.
        for (int i = 0; i < 128; ++i)
            t[kCp850Alto[i]] = char(0x80 + i);
        return t;
    }();
    return tabela;
}

constexpr int kMaxSaida = 1 << 20; // rows are written in runs of about 1 MB

// Indexed by the number of decimals, 0 to 8. The constructor of EscritorDbf refuses more than 8,
// so raising that limit means extending this table.
constexpr qint64 kPotencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// A number of a field of `largura` characters and `decimais` decimals, right-
// aligned; false when it does not fit.
bool formataNumero(double valor, int largura, int decimais, char* destino)
{
    if (!std::isfinite(valor))
        return false;
    // Working on a scaled integer avoids printing binary fractions: 12.5 with two decimals becomes
    // 1250. Halves round away from zero.
    const double escalado = std::round(valor * double(kPotencias[decimais]));
    // Just under the limit of qint64, about 9.22e18, so that both the conversion and the change of
    // sign below stay in range.
    if (std::fabs(escalado) >= 9.0e18)
        return false;
    qint64 n = qint64(escalado);
    // The sign is taken after rounding, so -0.001 with two decimals gives "0.00" and not "-0.00".
    const bool negativo = n < 0;
    quint64 a = negativo ? quint64(-n) : quint64(n);
    char buf[32];
    int p = 32;
    // Digits are laid down from the right. For -12.5 with two decimals the buffer receives 0, 5,
    // the point, 2, 1 and the minus sign, which reads "-12.50"; in a field of 8 it gets two
    // leading spaces.
    for (int i = 0; i < decimais; ++i) {
        buf[--p] = char('0' + a % 10);
        a /= 10;
    }
    if (decimais > 0)
        buf[--p] = '.';
    // Runs at least once, so a value below 1 keeps its zero before the point, as in "0.05".
    do {
        buf[--p] = char('0' + a % 10);
        a /= 10;
    } while (a);
    if (negativo)
        buf[--p] = '-';
    const int comprimento = 32 - p;
    // Checked before anything is copied, so a number that does not fit leaves the field as it was.
    if (comprimento > largura)
        return false;
    std::memset(destino, ' ', size_t(largura - comprimento));
    std::memcpy(destino + largura - comprimento, buf + p, size_t(comprimento));
    return true;
}

// Header numbers go low byte first whatever the machine's own byte order.
void poeUInt16(char* d, int v)
{
    d[0] = char(v & 0xFF);
    d[1] = char((v >> 8) & 0xFF);
}

void poeUInt32(char* d, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        d[i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

char paraCp850(char16_t c)
{
    return tabelaCp850()[c];
}

CampoDbf campoTexto(const QString& nome, int largura) { return {nome, 'C', largura, 0}; }
CampoDbf campoNumero(const QString& nome, int largura, int decimais) { return {nome, 'N', largura, decimais}; }
CampoDbf campoData(const QString& nome) { return {nome, 'D', 8, 0}; }
CampoDbf campoLogico(const QString& nome) { return {nome, 'L', 1, 0}; }

EscritorDbf::EscritorDbf(const QString& caminho, const QList<CampoDbf>& campos, QDate actualizacao)
    : m_ficheiro(caminho), m_campos(campos)
{
    // All the field checks come before the file is opened, so a bad definition does not truncate a
    // file already at that path.
    if (m_campos.isEmpty() || m_campos.size() > 128)
        throw ErroDbf(QStringLiteral("%1: um ficheiro tem de 1 a 128 campos").arg(caminho));
    int comprimento = 1; // the deletion byte
    for (CampoDbf& c : m_campos) {
        c.nome = c.nome.toUpper();
        // The name has 11 bytes in the descriptor, and at most 10 are used so that a zero always
        // ends it.
        bool nomeValido = !c.nome.isEmpty() && c.nome.size() <= 10;
        for (QChar ch : c.nome)
            nomeValido = nomeValido && ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == u'_');
        if (!nomeValido)
            throw ErroDbf(QStringLiteral("%1: nome de campo inválido \"%2\"").arg(caminho, c.nome));
        switch (c.tipo) {
        case 'C':
            if (c.largura < 1 || c.largura > 254)
                throw ErroDbf(QStringLiteral("%1: largura inválida no campo %2").arg(caminho, c.nome));
            c.decimais = 0;
            break;
        case 'N':
            // Decimals need room for the point and one digit before it: width 5 with 3 decimals
            // holds "9.999", while width 4 with 3 is refused.
            if (c.largura < 1 || c.largura > 19 || c.decimais < 0 || c.decimais > 8
                || (c.decimais > 0 && c.decimais > c.largura - 2))
                throw ErroDbf(QStringLiteral("%1: largura inválida no campo %2").arg(caminho, c.nome));
            break;
        case 'D': c.largura = 8; c.decimais = 0; break;
        case 'L': c.largura = 1; c.decimais = 0; break;
        default:
            throw ErroDbf(QStringLiteral("%1: tipo de campo desconhecido no campo %2").arg(caminho, c.nome));
        }
        // Widths of 6 and 10 give starts of 1 and 7 and a row of 17 bytes, the first being the
        // deletion byte.
        m_inicio.push_back(comprimento);
        comprimento += c.largura;
    }
    // The header stores the row length in 16 bits.
    if (comprimento > 65535)
        throw ErroDbf(QStringLiteral("%1: registo demasiado comprido").arg(caminho));

    if (!m_ficheiro.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErroDbf(QStringLiteral("%1: %2").arg(caminho, m_ficheiro.errorString()));
    m_aberto = true;

    // Header: 32 bytes, one 32-byte descriptor per field, the 0x0D terminator.
    const int comprimentoCabecalho = 32 + 32 * int(m_campos.size()) + 1;
    // Filled with zeros, which also pads the field names and clears the bytes not set below.
    QByteArray cabecalho(comprimentoCabecalho, '\0');
    char* h = cabecalho.data();
    // Without a valid date the header carries today's, so output that must repeat byte for byte
    // needs a date from the caller.
    if (!actualizacao.isValid())
        actualizacao = QDate::currentDate();
    h[0] = 0x03;
    // One byte holds the years since 1900: 2025 is stored as 125, and years outside 1900 to 2155
    // are clamped.
    h[1] = char(std::clamp(actualizacao.year() - 1900, 0, 255));
    h[2] = char(actualizacao.month());
    h[3] = char(actualizacao.day());
    poeUInt32(h + 4, 0); // the record count is written when the file is closed
    poeUInt16(h + 8, comprimentoCabecalho);
    poeUInt16(h + 10, comprimento);
    h[29] = 0x02; // language driver: code page 850
    for (int i = 0; i < m_campos.size(); ++i) {
        char* d = h + 32 + 32 * i;
        const QByteArray nome = m_campos[i].nome.toLatin1();
        std::memcpy(d, nome.constData(), size_t(nome.size()));
        d[11] = m_campos[i].tipo;
        d[16] = char(m_campos[i].largura);
        d[17] = char(m_campos[i].decimais);
    }
    h[comprimentoCabecalho - 1] = 0x0D;
    if (m_ficheiro.write(cabecalho) != cabecalho.size())
        throw ErroDbf(QStringLiteral("%1: %2").arg(caminho, m_ficheiro.errorString()));

    m_registo = QByteArray(comprimento, ' ');
    // The buffer is emptied once it reaches kMaxSaida, so it can pass that mark by less than one
    // row; the extra room saves a reallocation.
    m_saida.reserve(kMaxSaida + comprimento);
}

// An exception must not leave a destructor, so a write error is dropped here. A caller that needs
// to know whether the file is complete has to call fecha() itself.
EscritorDbf::~EscritorDbf()
{
    try {
        fecha();
    } catch (const ErroDbf&) {
    }
}

// Returns where the next value goes in the row buffer and moves on to the following field, after
// checking that there is one and that its type suits.
char* EscritorDbf::proximoCampo(char tipoPedido, bool qualquerTipo)
{
    if (m_campo >= m_campos.size())
        throw ErroDbf(QStringLiteral("%1: valores a mais no registo %2").arg(caminho()).arg(m_registos + 1));
    const CampoDbf& c = m_campos[m_campo];
    if (!qualquerTipo && c.tipo != tipoPedido)
        throw ErroDbf(QStringLiteral("%1: o campo %2 (%3) não recebe um valor deste tipo")
                          .arg(caminho(), c.nome, QString(QChar(c.tipo))));
    return m_registo.data() + m_inicio[size_t(m_campo++)];
}

EscritorDbf& EscritorDbf::operator<<(const QString& texto)
{
    // Taken before proximoCampo() moves m_campo. value() gives a default field when the row is
    // already full, leaving proximoCampo() to raise the proper error.
    const CampoDbf& c = m_campos.value(m_campo);
    char* d = proximoCampo('C', true);
    const auto& tabela = tabelaCp850();
    // Text that is too long is cut without an error, unlike a number, which is refused.
    const int n = std::min<int>(int(texto.size()), c.largura);
    const char16_t* s = reinterpret_cast<const char16_t*>(texto.constData());
    // Text may go to a field of any type, unchecked, so a date field can receive digits that no
    // QDate could hold. In a numeric field it is right-aligned: "42" in a width of 5 starts at 3.
    const int inicio = c.tipo == 'N' ? c.largura - n : 0;
    for (int i = 0; i < n; ++i)
        d[inicio + i] = tabela[s[i]];
    return *this;
}

EscritorDbf& EscritorDbf::operator<<(double valor)
{
    const CampoDbf& c = m_campos.value(m_campo);
    char* d = proximoCampo('N', false);
    if (!formataNumero(valor, c.largura, c.decimais, d))
        throw ErroDbf(QStringLiteral("%1: o valor %2 não cabe no campo %3 (N %4,%5)")
                          .arg(caminho())
                          .arg(valor, 0, 'f', c.decimais)
                          .arg(c.nome)
                          .arg(c.largura)
                          .arg(c.decimais));
    return *this;
}

EscritorDbf& EscritorDbf::operator<<(QDate data)
{
    char* d = proximoCampo('D', false);
    // An invalid date leaves the field blank, as the row buffer already is, yet still counts as
    // its value.
    if (!data.isValid())
        return *this;
    const int v[3] = {data.year(), data.month(), data.day()};
    if (v[0] < 1 || v[0] > 9999)
        throw ErroDbf(QStringLiteral("%1: ano fora do formato").arg(caminho()));
    d[0] = char('0' + v[0] / 1000);
    d[1] = char('0' + v[0] / 100 % 10);
    d[2] = char('0' + v[0] / 10 % 10);
    d[3] = char('0' + v[0] % 10);
    d[4] = char('0' + v[1] / 10);
    d[5] = char('0' + v[1] % 10);
    d[6] = char('0' + v[2] / 10);
    d[7] = char('0' + v[2] % 10);
    return *this;
}

EscritorDbf& EscritorDbf::operator<<(bool valor)
{
    *proximoCampo('L', false) = valor ? 'T' : 'F';
    return *this;
}

EscritorDbf& EscritorDbf::operator<<(Branco)
{
    proximoCampo('C', true); // already blank
    return *this;
}

void EscritorDbf::regista(bool apagado)
{
    if (!m_aberto)
        throw ErroDbf(QStringLiteral("%1: o ficheiro já foi fechado").arg(caminho()));
    // A row must have a value for each field, even if only a Branco, or the remaining ones would
    // be blank without notice.
    if (m_campo != m_campos.size())
        throw ErroDbf(QStringLiteral("%1: o registo %2 tem %3 valores para %4 campos")
                          .arg(caminho())
                          .arg(m_registos + 1)
                          .arg(m_campo)
                          .arg(m_campos.size()));
    m_registo[0] = apagado ? '*' : ' ';
    m_saida.append(m_registo.constData(), m_registo.size());
    ++m_registos;
    m_campo = 0;
    // Blanked for the next row; otherwise a blank or short value would show remains of this one.
    std::memset(m_registo.data(), ' ', size_t(m_registo.size()));
    if (m_saida.size() >= kMaxSaida)
        despeja();
}

void EscritorDbf::despeja()
{
    if (m_saida.isEmpty())
        return;
    if (m_ficheiro.write(m_saida) != m_saida.size())
        throw ErroDbf(QStringLiteral("%1: %2").arg(caminho(), m_ficheiro.errorString()));
    m_saida.resize(0); // keeps its capacity for the next run of rows
}

void EscritorDbf::fecha()
{
    if (!m_aberto)
        return;
    // Cleared before writing, so that if a write below fails the destructor does not try to close
    // the file a second time.
    m_aberto = false;
    m_saida.append('\x1A');
    despeja();
    char contagem[4];
    poeUInt32(contagem, m_registos);
    // The count sits at byte 4 and is known only now; until this point the header says 0 rows.
    if (!m_ficheiro.seek(4) || m_ficheiro.write(contagem, 4) != 4)
        throw ErroDbf(QStringLiteral("%1: %2").arg(caminho(), m_ficheiro.errorString()));
    m_ficheiro.close();
    // Closing flushes what QFile still holds, so a full disk may show up only here.
    if (m_ficheiro.error() != QFileDevice::NoError)
        throw ErroDbf(QStringLiteral("%1: %2").arg(caminho(), m_ficheiro.errorString()));
}

EdicaoDbf::EdicaoDbf(const QString& caminho) : m_caminho(caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroDbf(QStringLiteral("%1: %2").arg(caminho, f.errorString()));
    m_dados = f.readAll();
    const auto u16 = [&](int i) { return int(quint8(m_dados[i])) | int(quint8(m_dados[i + 1])) << 8; };
    // The smallest header is 32 bytes and the 0x0D terminator; anything shorter has no sizes to
    // read.
    if (m_dados.size() < 33)
        throw ErroDbf(QStringLiteral("%1: cabeçalho curto").arg(caminho));
    m_registos = u16(4) | u16(6) << 16;
    m_cabecalho = u16(8);
    m_comprimento = u16(10);
    if (m_cabecalho < 33 || m_comprimento < 1
        || m_dados.size() < m_cabecalho + qsizetype(m_registos) * m_comprimento)
        throw ErroDbf(QStringLiteral("%1: tamanhos inválidos").arg(caminho));
    int inicio = 1;
    for (int d = 32; d + 32 <= m_cabecalho && m_dados[d] != '\x0D'; d += 32) {
        Campo c;
        c.nome = QString::fromLatin1(m_dados.constData() + d, int(qstrnlen(m_dados.constData() + d, 11)));
        c.tipo = m_dados[d + 11];
        c.inicio = inicio;
        c.largura = quint8(m_dados[d + 16]);
        inicio += c.largura;
        m_campos << c;
    }
    // Cuts off the end mark and whatever follows the last row, so that acrescenta() can append
    // right behind it; grava() writes the mark back.
    m_dados.truncate(m_cabecalho + qsizetype(m_registos) * m_comprimento);
}

bool EdicaoDbf::apagado(int r) const
{
    return m_dados[m_cabecalho + qsizetype(r) * m_comprimento] == '*';
}

bool EdicaoDbf::temCampo(const QString& nome) const
{
    for (const Campo& c : m_campos) {
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Finds a field by name, case aside, and gives its address, width and type. The pointer goes into
// m_dados and must not be kept across acrescenta(), which may move the data.
const char* EdicaoDbf::campo(int r, const QString& nome, int& largura, char& tipo) const
{
    if (r < 0 || r >= m_registos)
        throw ErroDbf(QStringLiteral("%1: não há o registo %2").arg(m_caminho).arg(r));
    for (const Campo& c : m_campos) {
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0) {
            largura = c.largura;
            tipo = c.tipo;
            return m_dados.constData() + m_cabecalho + qsizetype(r) * m_comprimento + c.inicio;
        }
    }
    throw ErroDbf(QStringLiteral("%1: não há o campo %2").arg(m_caminho, nome));
}

QString EdicaoDbf::valor(int r, const QString& nome) const
{
    int largura = 0;
    char tipo = 0;
    const char* d = campo(r, nome, largura, tipo);
    QString t;
    t.reserve(largura);
    for (int i = 0; i < largura; ++i) {
        const quint8 b = quint8(d[i]);
        t += b < 0x80 ? QChar(b) : QChar(kCp850Alto[b - 0x80]);
    }
    return t.trimmed();
}

void EdicaoDbf::poe(int r, const QString& nome, const QString& texto)
{
    int largura = 0;
    char tipo = 0;
    char* d = const_cast<char*>(campo(r, nome, largura, tipo));
    const auto& tabela = tabelaCp850();
    const int n = std::min<int>(int(texto.size()), largura);
    std::memset(d, ' ', size_t(largura));
    // Only character fields are left-aligned: "7.5" in a numeric field of 6 starts at 3. The
    // blanks set above remove what is left of a longer old value.
    const int inicio = tipo == 'C' ? 0 : largura - n;
    for (int i = 0; i < n; ++i)
        d[inicio + i] = tabela[texto.at(i).unicode()];
}

void EdicaoDbf::apaga(int r)
{
    // Only marks the row: it keeps its place, its values and its share of the record count.
    registo(r)[0] = '*';
}

int EdicaoDbf::acrescenta(int r)
{
    // Copied first, because growing m_dados may move it and leave a pointer to the old row
    // dangling.
    const QByteArray copia(registo(r), m_comprimento);
    m_dados.append(copia);
    // The count has not risen yet, so index m_registos is the new row. It starts out live even
    // when the row it copies is marked as deleted.
    registo(m_registos)[0] = ' ';
    return m_registos++;
}

void EdicaoDbf::grava()
{
    QFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErroDbf(QStringLiteral("%1: %2").arg(m_caminho, f.errorString()));
    // Brings the header's count up to date with rows added since loading; its other bytes go back
    // as they were read.
    poeUInt32(m_dados.data() + 4, quint32(m_registos));
    if (f.write(m_dados) != m_dados.size() || f.write("\x1A", 1) != 1)
        throw ErroDbf(QStringLiteral("%1: %2").arg(m_caminho, f.errorString()));
    f.close();
    if (f.error() != QFileDevice::NoError)
        throw ErroDbf(QStringLiteral("%1: %2").arg(m_caminho, f.errorString()));
}

} // namespace conv::demo
