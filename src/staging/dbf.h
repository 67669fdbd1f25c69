#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace conv {

// One field of a DBF file, in the file's order.
struct CampoDbf {
    // How the field's value reaches the staging table.
    enum class Genero {
        Texto,  // C: text, trailing blanks removed
        Numero, // N, F (and the binary I, Y, B of Visual FoxPro): a double, Null when
                // blank or when the text starts no number (an overflow "*****")
        Data,   // D: "dd/mm/yyyy" text, Null when blank (or "00000000")
        Logico, // L: a bool, Null for '?' or blank
        Outro   // memo, general and any other kind: always Null, no staging column
    };
    QString nome;
    char tipo = 0;     // the type letter as written in the file
    int largura = 0;   // bytes in the record
    int decimais = 0;
    Genero genero = Genero::Outro;
};

// Reads the rows of a dBASE III, dBASE IV/5/7 or (Visual) FoxPro table in file
// order, a block of records at a time, without the rows marked deleted. Text
// is decoded from the code page that the file's language-driver byte names
// (CP850 when it names none). The memo file is never read: memo fields are
// Outro. Every fault of the file is an ErroBD naming it, never a crash; the
// fault is this program's finding, so the error carries no number.
class LeitorDbf {
public:
    // Opens the file and checks its header and size; throws ErroBD.
    explicit LeitorDbf(const QString& caminho);
    // The same over the bytes of a file held in memory; `nome` names it in errors.
    LeitorDbf(const QByteArray& conteudo, const QString& nome);
    ~LeitorDbf();
    LeitorDbf(const LeitorDbf&) = delete;
    LeitorDbf& operator=(const LeitorDbf&) = delete;

    const QString& nome() const { return m_nome; }
    const QList<CampoDbf>& campos() const { return m_campos; }
    quint32 registosCabecalho() const { return m_registos; } // deleted rows included
    int paginaCodigo() const { return m_pagina; }             // 850, 1252, ...

    // Moves to the next row not marked deleted; false at the end. Throws ErroBD
    // when the data ends before the header says it does.
    bool proximo();

    // The current row's value by the field's kind (see CampoDbf::Genero). A
    // Null is a variant of the kind's type (double, QString, bool) with isNull();
    // Outro fields, and calls with no current row or no such field, give an
    // invalid QVariant. A text is never a null QString, only an empty one.
    QVariant valor(int campo) const;
    // A date field that is neither blank nor a valid date; its valor() is the empty text.
    bool dataInvalida(int campo) const;
    // A number field that is neither blank nor one number (an overflow written
    // as "****", "12a"); numero() gives no value or the number it starts with.
    bool numeroIlegivel(int campo) const;

    // The same values without allocating, for copy loops; a view stays valid
    // until the next proximo(). texto: a Texto field as valor(), a Data field as
    // "dd/mm/yyyy" (empty when blank or invalid), any other kind empty.
    QStringView texto(int campo) const;
    // A Numero field's value; nullopt when blank (or for other kinds).
    std::optional<double> numero(int campo) const;
    // A Numero field written as text (N, F), as written, without the blanks
    // around it: its exact decimal value, which a double may not hold. Empty
    // for the binary kinds and for other fields.
    QLatin1String textoNumero(int campo) const;

private:
    // How a field is read from the record bytes.
    enum class Leitura : quint8 { Texto, NumeroTexto, Inteiro, Moeda, Duplo, Data, Logico, Outro };
    struct Posicao {
        int inicio;   // in the record (the deletion byte is 0)
        int largura;
        int saida;    // of its text in m_textos
        Leitura leitura;
    };

    void abre();
    [[noreturn]] void danificado(const QString& falta) const;
    QString leDescritores(const QByteArray& cabecalho, bool dBase7); // the fault, empty when none
    int decodificaTexto(const Posicao& p, char16_t* destino) const;
    int decodificaData(const Posicao& p, char16_t* destino) const; // 10, 0 when blank, -1 when invalid
    bool leBloco();

    QString m_nome;
    std::unique_ptr<QIODevice> m_dispositivo;
    QList<CampoDbf> m_campos;
    std::vector<Posicao> m_posicoes;
    char16_t m_tabela[256];     // byte to UTF-16 in the file's code page
    int m_pagina = 850;
    quint8 m_versao = 0;
    quint32 m_registos = 0;
    int m_compCabecalho = 0;
    int m_compRegisto = 0;

    std::unique_ptr<char[]> m_bloco;
    int m_registosBloco = 0;   // capacity of m_bloco, in records
    int m_noBloco = 0;         // records read into m_bloco
    int m_indiceBloco = 0;     // next record of m_bloco
    quint32 m_lidos = 0;       // records read from the device so far
    const char* m_registo = nullptr;
    mutable std::vector<char16_t> m_textos;
};

// The path of the file `nome` (e.g. "VqCl01.DBF") in the directory `dir`,
// matched without regard to case; empty when there is none.
QString localizaFicheiroDbf(const QString& dir, const QString& nome);

// The rows of a DBF file not marked deleted, stepping through the file.
qint64 contaRegistosDbf(const QString& caminho);

// The row count of the legacy table `tabela` ("VqCl01.dbf", the name in any
// case) of the directory `pastaDbf`, stepping through its rows. Never raises:
// a file that cannot be opened counts 0, one damaged part-way the rows read
// before the fault.
qint64 ContaRegistos(const QString& pastaDbf, const QString& tabela);

} // namespace conv
