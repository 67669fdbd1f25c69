#pragma once
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <stdexcept>
#include <vector>

// A small writer of dBASE III files (version byte 0x03), the format the legacy
// product kept its data in: character, numeric, date and logical fields, text
// in code page 850. Rows go to disk as they are written, so a file of a
// million rows never sits in memory.
namespace conv::demo {

class ErroDbf : public std::runtime_error {
public:
    explicit ErroDbf(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

struct CampoDbf {
    QString nome;     // up to 10 ASCII characters; written in upper case
    char tipo = 'C';  // 'C', 'N', 'D' or 'L'
    int largura = 0;  // C: 1 to 254; N: 1 to 19; D is 8 and L is 1 whatever is given
    int decimais = 0; // N only
};

CampoDbf campoTexto(const QString& nome, int largura);
CampoDbf campoNumero(const QString& nome, int largura, int decimais = 0);
CampoDbf campoData(const QString& nome);
CampoDbf campoLogico(const QString& nome);

// The empty value of any field: blanks, which a reader gives as Null (numbers,
// dates, logicals) or as the empty text.
struct Branco {};
inline constexpr Branco branco{};

// The CP850 byte of a character; '?' for a character the code page lacks.
char paraCp850(char16_t c);

class EscritorDbf {
public:
    // Creates (or truncates) the file and writes its header; `actualizacao` is
    // the date of last update the header records.
    EscritorDbf(const QString& caminho, const QList<CampoDbf>& campos,
                QDate actualizacao = QDate::currentDate());
    ~EscritorDbf(); // closes a file not yet closed (errors then go unreported)
    EscritorDbf(const EscritorDbf&) = delete;
    EscritorDbf& operator=(const EscritorDbf&) = delete;

    // The values of a row, one per field in field order:
    //  - text: a character field takes it left-aligned and cut to its width;
    //    any other field takes it as its raw content (a date "20250230" that no
    //    calendar holds, a logical "?"), right-aligned in a numeric field;
    //  - numbers: numeric fields, rounded to the field's decimals; a value that
    //    does not fit the width is an error, never a silent cut;
    //  - dates: date fields (an invalid QDate is written blank);
    //  - booleans: logical fields ("T" or "F").
    EscritorDbf& operator<<(const QString& texto);
    EscritorDbf& operator<<(const char* texto) { return *this << QString::fromUtf8(texto); }
    EscritorDbf& operator<<(double valor);
    EscritorDbf& operator<<(int valor) { return *this << double(valor); }
    EscritorDbf& operator<<(qint64 valor) { return *this << double(valor); }
    EscritorDbf& operator<<(QDate data);
    EscritorDbf& operator<<(bool valor);
    EscritorDbf& operator<<(Branco);

    // Ends the row: every field must have had its value. A row marked deleted
    // ("*") stays in the file, as the legacy product left its deleted rows
    // until the file was packed.
    void regista(bool apagado = false);

    // Writes what is buffered, the record count and the end-of-file mark.
    void fecha();

    quint32 registos() const { return m_registos; }
    const QList<CampoDbf>& campos() const { return m_campos; }
    QString caminho() const { return m_ficheiro.fileName(); }

private:
    char* proximoCampo(char tipoPedido, bool qualquerTipo);
    void despeja();

    QFile m_ficheiro;
    QList<CampoDbf> m_campos;
    std::vector<int> m_inicio; // offset of each field in the record
    QByteArray m_registo;      // the row being filled, deletion byte first
    QByteArray m_saida;        // rows waiting to be written
    int m_campo = 0;           // next field of the row
    quint32 m_registos = 0;
    bool m_aberto = false;
};

// A dBASE III file changed in place, as the legacy product changed its files
// between two copies the conversion took: a field of a row rewritten, a row
// marked deleted (left in the file, as the product left it until the file was
// packed), a copy of a row appended. The whole file is read into memory: it is
// meant for the small files of tests, not for a company's million lines.
class EdicaoDbf {
public:
    explicit EdicaoDbf(const QString& caminho); // reads the file; ErroDbf when it is no dBASE file
    int registos() const { return m_registos; }
    bool apagado(int registo) const;
    bool temCampo(const QString& campo) const;
    // The field's content as text, blanks around it removed (a date as
    // yyyymmdd, a number as written).
    QString valor(int registo, const QString& campo) const;
    // Writes `texto` into the field: left-aligned in a character field, right-
    // aligned in any other, cut to the field's width.
    void poe(int registo, const QString& campo, const QString& texto);
    void apaga(int registo);
    // Appends a copy of `registo`, not deleted; its number.
    int acrescenta(int registo);
    // Writes the file back, with its record count and end-of-file mark.
    void grava();

private:
    const char* campo(int registo, const QString& nome, int& largura, char& tipo) const;
    char* registo(int r) { return m_dados.data() + m_cabecalho + qsizetype(r) * m_comprimento; }

    QString m_caminho;
    QByteArray m_dados; // header and rows, without the end-of-file mark
    int m_cabecalho = 0;
    int m_comprimento = 0;
    int m_registos = 0;
    struct Campo {
        QString nome;
        char tipo;
        int inicio;
        int largura;
    };
    QList<Campo> m_campos;
};

} // namespace conv::demo
