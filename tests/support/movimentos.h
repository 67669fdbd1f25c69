#pragma once
#include "passagem.h"
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Staging layouts of the legacy movement files, as step 2 copies them, and the
// pieces the movement tests build their fixtures from.
namespace conv::teste {

extern const QString kLayoutVqPr03; // product movement lines
extern const QString kLayoutVqPr01; // products (the fields the movements and balances read)
extern const QString kLayoutVqCl03; // client documents
extern const QString kLayoutVqFr03; // supplier documents
extern const QString kLayoutVqGi05; // loyalty-card movements
extern const QString kLayoutVqCl01; // clients (the fields the points conversion reads)
extern const QString kLayoutVqPr10; // delivery-note headers
extern const QString kLayoutVqPr11; // work orders
extern const QString kLayoutVqOc03; // other-creditor documents
extern const QString kLayoutVqBc03; // bank movements
extern const QString kLayoutVqBc04; // post-dated bank movements
extern const QString kLayoutVqCx03; // cash movements
extern const QString kLayoutVqCl04; // client settlements
extern const QString kLayoutVqFr04; // supplier and other-creditor settlements (VqFr04, VqOc04)
extern const QString kLayoutVqPr16; // supplier order lines
extern const QString kLayoutCodigo; // suppliers, other creditors, cash boxes, bank accounts (VqFr01 ...)
extern const QString kLayoutSaldos; // yearly balances (VqCl02, VqFr02, VqOc02, VqCx02, VqBc02)
extern const QString kLayoutVqPr02; // yearly stock balances per warehouse

// One staging row in the layout's column order: `valores` where given, else
// `omissao`, else an invalid QVariant.
QVariantList linhaLayout(const QString& layout, const QVariantMap& valores, const QVariantMap& omissao = {});

// Adds rows to staging table `tabela` (made with `layout` when missing); a
// value not given is copied as step 2 copies a blank field (0 or "").
void poeLinhas(Ligacao& passagem, const QString& tabela, const QString& layout, const QList<QVariantMap>& linhas,
               const QVariantMap& omissao = {});

// A target product with its supplier and its three prices.
void poeProduto(Ligacao& destino, const QString& codigo, const QString& fornecedor = {}, double compra = 0,
                double custo = 0, double medio = 0);

// A movement type of the target: its legacy key (none: Null), code,
// description, module, the effects on stock, clients, suppliers, banks and
// cash ("NA" unless given), the VAT flag and ConfPassa.
struct TipoMov {
    const char* chave = nullptr;
    const char* codigo = "";
    const char* descricao = "";
    const char* modulo = "";
    const char* stk = "NA";
    const char* cli = "NA";
    const char* forn = "NA";
    const char* ban = "NA";
    const char* caixa = "NA";
    int iva = 0;
    int confPassa = 5;
};
// Adds `t` to TabTipoMov as the conversion adds a type (CriaTipoMov).
void poeTipoMov(Ligacao& destino, const TipoMov& t);

} // namespace conv::teste
