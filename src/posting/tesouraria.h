#pragma once
#include "lancador.h"
#include "frame/quantia.h"
#include <QString>

namespace conv {

// One cash movement, with every amount it carries.
struct MovimentoCaixa {
    QString Caixa;      // cash box code
    QString Data;       // yyyy-mm-dd; its first four characters are the year
    QString Afecta;     // the effect on cash; "NA" is no movement
    QString Tipo;       // movement type (written trimmed)
    QString Numero;
    QString PagaComo;   // payment method
    Quantia Valor[4];
    Quantia Desconto[4];
    Quantia ValIva[4];
    QString TabIva[4];
    Quantia TaxIva[4];
    Quantia ValorTotal;
    QString Observa;
    QString NomeEntidade;
};

// Writes the MovCaixa row of `m` and says whether it did: a movement of no
// effect on cash ("NA", in any case, blanks around it ignored) and one whose
// type, number, year and payment method MovCaixa already holds are refused.
// The type's last number is not raised.
bool LancaMovCaixa(Lancador& l, const MovimentoCaixa& m);

// One bank movement of a bank account.
struct MovimentoBanco {
    QString Banco;
    QString Conta;
    QString Data;       // yyyy-mm-dd; its first four characters are the year
    QString Afecta;     // the effect on the account
    QString Tipo;       // movement type (written trimmed)
    QString Numero;
    QString PagaComo;
    Quantia ValorTotal;
    QString Ordem;
    QString LocalEmissao;
    QString Observa;
    QString Armazem;
};

// Writes the MovBanco row of `m`, not yet reconciled, and says whether it did.
// A database error writes nothing of the row and gives false, with its
// description in `erro` when given; the type's last number is not raised. A
// failure of the connection itself (falhaDaLigacao) rises instead.
bool LancaMovBanco(Lancador& l, const MovimentoBanco& m, QString* erro = nullptr);

} // namespace conv
