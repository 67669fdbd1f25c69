// conversor-demo: writes the DBF files of a synthetic legacy company, an empty
// target database for it, and the window's remembered settings, so that the
// wizard can be tried (and measured) without a real company's data.
//
// The company trades hardware in the Azores over two years (2024 and 2025). Its
// data is coherent: documents have their product lines, every code points at a
// row of its master or code table, the yearly balance files carry their year.
// A few faults are planted on purpose, for the conversion report to catch:
//
//   1. VqCl01: the last row repeats the code of client 2 (a repeated client).
//   2. VqPr03: a line of a client invoice names the product INEXISTENTE, which
//      VqPr01 does not hold.
//   3. VqCl03: a cash sale to client X999, which VqCl01 does not hold (its
//      product lines name the same client).
//   4. VqPr01: a product whose supplier X777 is not in VqFr01.
//   5. VqPr01: a product of VAT class 5 (the classes are 1 to 4).
//   6. VqBc03: a bank movement dated 30/02/2025, a day no calendar has.
//   7. Two rows marked deleted: in VqCl01 an older copy of client 3, in VqPr03
//      an extra line of a client invoice. A reader that showed them would see a
//      repeated client and a line that the invoice's totals leave out.
//
// The random choices come from a fixed seed: the same options give the same
// files, byte for byte, and the row counts follow from the options alone.

#include "dbfescrita.h"
#include "frame/erros.h"
#include "schema/esquema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QTextStream>

#include <cmath>
#include <numeric>
#include <cstdio>

namespace conv::demo {
namespace {

// ---- Sizes and fixed values -------------------------------------------------

struct Tamanhos {
    // Distinct clients; VqCl01 gets two rows more, one deleted and one repeated. The other parties
    // are sized from this number too: 200 clients give 20 suppliers (a tenth, never under 10) and
    // 6 other creditors (a fortieth, never under the six named ones).
    int clientes = 200;
    // Rows of VqPr01. The two planted product faults sit at a quarter and at half of this number,
    // so it must be large enough for those to be different rows.
    int produtos = 1000;
    // Rows of VqPr03, the deleted one included. The other movement files follow from it: 5000
    // lines give 200 bank movements, 20 post-dated cheques, 200 cash movements, 50 expenses of
    // other creditors and 25 purchase orders.
    qint64 linhas = 5000;
};

// escreveClientes reaches for the second and third clients by fixed index to plant its deleted and
// repeated rows, so a company of fewer than three clients would index past the list.
constexpr int kMinClientes = 10;
// With 20 products the planted faults fall on indexes 5 and 10, two separate rows.
constexpr int kMinProdutos = 20;
// The faults among the lines wait for 25%, 50% and 75% of the lines to be written. A document
// takes at most 8 lines, so with 100 lines the last threshold is first seen with 75 to 82 lines
// done, which leaves room for its document.
constexpr qint64 kMinLinhas = 100;

// First day of the data. Two years that include a leap year make kInicio.daysTo(kFim) 730, the
// span over which the writers below spread their dates.
const QDate kInicio(2024, 1, 1);
// Last day of the data. Receipts, payments and work-order lines that would be dated later are
// pulled back to it with std::min.
const QDate kFim(2025, 12, 31);
// Passed to each writer in place of its default, which is today's date: with the default, the
// header bytes would change from one day to the next although the options are the same.
const QDate kActualizacao(2025, 12, 31); // the files were last written at the close of 2025
const QString kBaseDemo = QStringLiteral("Demo");

// The planted faults (see the top of this file).
const QString kProdutoInexistente = QStringLiteral("INEXISTENTE");
// Cannot meet a generated code: clients are numbered in digits, or in digits after "D'".
const QString kClienteInexistente = QStringLiteral("X999");
// Supplier codes are digits, or digits after "F'", so this one stays without a master row however
// many suppliers there are.
const QString kFornecedorInexistente = QStringLiteral("X777");
// Text only. It replaces what is written in the product's class column, never the number that
// indexes the rate and value arrays, which has to stay between 1 and 4.
const QString kClasseIvaInvalida = QStringLiteral("5");
// Kept as text because a QDate cannot hold this day: an invalid QDate would be written blank,
// while the text overload of the writer puts these eight characters in the date field as they are.
const QString kDataInvalida = QStringLiteral("20250230");

// Joins directory and table name without checking either; escreveTudo creates the directory before
// a path built here is opened.
QString ficheiro(const QString& pasta, const QString& nome)
{
    return pasta + u'/' + nome + QStringLiteral(".dbf");
}

// Amounts are rounded as they are computed, not only when written, so that totals add up from the
// same figures the rows show.
double arred(double v, int casas = 2)
{
    // std::round takes halves away from zero: 0.125 at two decimals becomes 12.5, then 13, then
    // 0.13, and -0.125 becomes -0.13.
    const double f = std::pow(10.0, casas);
    return std::round(v * f) / f;
}

// ---- Deterministic random choices (splitmix64: the same on every platform) ----

class Sorte {
public:
    // Two objects given the same seed produce the same sequence. Adding, removing or moving a
    // single draw shifts the results after it for that object, and so changes the files written
    // from it.
    explicit Sorte(quint64 semente) : m_estado(semente) {}
    quint64 proximo()
    {
        // The state only steps by a fixed constant, wrapping at 64 bits, which unsigned arithmetic
        // defines; the shifts and multiplications work on the copy z. The result therefore depends
        // on nothing but the seed and the number of calls made so far.
        quint64 z = (m_estado += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends are included: entre(0, 9) takes the draw modulo 10. b must not be below a; with b
    // equal to a - 1, as for the indexes of an empty list, the modulo would be by zero.
    int entre(int a, int b) { return a + int(proximo() % quint64(b - a + 1)); }
    // The top 53 bits of the draw, as many as a double holds exactly, are scaled by 2 to the power
    // -53 into a fraction from 0 up to but not including 1, which is then stretched from a towards
    // b.
    double real(double a, double b) { return a + (b - a) * double(proximo() >> 11) * 0x1.0p-53; }
    // Uses up one draw whatever the outcome, so both results leave the sequence at the same point.
    bool chance(double p) { return real(0, 1) < p; }
    // The list must not be empty. An entry repeated in the list is proportionally more likely, and
    // the result is a reference into the list, which has to outlive its use.
    template <class T> const T& um(const QList<T>& l) { return l[entre(0, int(l.size()) - 1)]; }
    // Builds text rather than a number so that leading zeros survive: three digits may well be
    // "007".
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

// ---- Names, places and code tables --------------------------------------------

const QList<QString> kPrimeiros = {
    u"João"_qs, u"José"_qs, u"António"_qs, u"Manuel"_qs, u"Francisco"_qs, u"Luís"_qs, u"Gonçalo"_qs,
    u"Sebastião"_qs, u"Tomás"_qs, u"Rui"_qs, u"Simão"_qs, u"Estêvão"_qs, u"Maria"_qs, u"Ana"_qs,
    u"Conceição"_qs, u"Inês"_qs, u"Leonor"_qs, u"Margarida"_qs, u"Fátima"_qs, u"Ângela"_qs, u"Lúcia"_qs,
    u"Teresa"_qs, u"Graça"_qs, u"Bárbara"_qs};
const QList<QString> kApelidos = {
    u"Gonçalves"_qs, u"Simões"_qs, u"Magalhães"_qs, u"Brandão"_qs, u"Patrício"_qs, u"Sant'Ana"_qs,
    u"D'Ávila"_qs, u"Leitão"_qs, u"Guimarães"_qs, u"Bettencourt"_qs, u"Medeiros"_qs, u"Furtado"_qs,
    u"Câmara"_qs, u"Raposo"_qs, u"Tavares"_qs, u"Melo"_qs, u"Pacheco"_qs, u"Sousa"_qs, u"Araújo"_qs,
    u"da Conceição"_qs, u"Loução"_qs, u"Fontes"_qs, u"Ribeiro"_qs, u"Frazão"_qs};
const QList<QString> kNegocios = {
    u"Construções"_qs, u"Mercearia"_qs, u"Padaria"_qs, u"Café"_qs, u"Restaurante"_qs, u"Serralharia"_qs,
    u"Carpintaria"_qs, u"Talho"_qs, u"Hotel"_qs, u"Oficina"_qs, u"Transportes"_qs, u"Minimercado"_qs,
    u"Papelaria"_qs, u"Pastelaria"_qs};
const QList<QString> kLugares = {
    u"Ribeirão"_qs, u"Açores"_qs, u"São João"_qs, u"Sant'Ana"_qs, u"Atlântico"_qs, u"Ilha Verde"_qs,
    u"Lagoa"_qs, u"Vila Franca"_qs, u"Povoação"_qs, u"Nordeste"_qs, u"Conceição"_qs, u"Caloura"_qs};
// The empty last entry leaves about one company in five without a legal form after its name.
const QList<QString> kSociedades = {u", Lda."_qs, u" & Filhos, Lda."_qs, u", Unipessoal Lda."_qs, u", S.A."_qs, QString()};
const QList<QString> kRuas = {
    u"Rua da Conceição"_qs, u"Rua de São João"_qs, u"Rua Direita"_qs, u"Rua das Flores"_qs,
    u"Avenida Infante D. Henrique"_qs, u"Rua do Açougue"_qs, u"Largo de Sant'Ana"_qs,
    u"Travessa do Ribeirão"_qs, u"Rua Ernesto do Canto"_qs, u"Canada dos Açores"_qs, u"Estrada Regional"_qs,
    u"Rua Nova"_qs};
// Postal code and locality, as the legacy product kept them in one field.
const QList<QString> kLocalidades = {
    u"9500-150 Ponta Delgada"_qs, u"9600-516 Ribeira Grande"_qs, u"9560-045 Lagoa"_qs,
    u"9680-115 Vila Franca do Campo"_qs, u"9650-411 Povoação"_qs, u"9630-141 Nordeste"_qs,
    u"9700-011 Angra do Heroísmo"_qs, u"9760-410 Praia da Vitória"_qs, u"9900-014 Horta"_qs,
    u"9580-535 Vila do Porto"_qs, u"4760-727 Ribeirão"_qs, u"9230-116 Sant'Ana"_qs, u"1000-001 Lisboa"_qs,
    u"4000-322 Porto"_qs, u"3000-214 Coimbra"_qs, u"8000-076 Faro"_qs, u"7000-650 Évora"_qs,
    u"4700-123 Braga"_qs};
// Four of the ten entries are empty, so about 40% of the clients have no remark.
const QList<QString> kObservacoes = {
    QString(), QString(), QString(), QString(), u"Cliente desde 1998"_qs, u"Entregar só de manhã"_qs,
    u"Pagamento por transferência"_qs, u"Contactar o Sr. João antes da entrega"_qs, u"Não aceita cheques"_qs,
    u"Crédito suspenso até regularização"_qs};

// A row of a simple code table. The codes are the values the other files refer to, so changing one
// here changes the references drawn from the same list as well.
struct Tabela2 {
    QString codigo;
    QString descricao;
};

const QList<Tabela2> kFamiliasClientes = {
    {u"001"_qs, u"Revendedores"_qs}, {u"002"_qs, u"Consumidor Final"_qs}, {u"003"_qs, u"Hotelaria e Restauração"_qs},
    {u"004"_qs, u"Construção Civil"_qs}, {u"005"_qs, u"Administração Pública"_qs},
    {u"006"_qs, u"Instituições de Solidariedade"_qs}};
// `dias` is what a client keeps and what the due date of its invoices is computed from; the code
// is looked up again from the days when VqCl01 is written.
struct Prazo {
    QString codigo, descricao;
    int dias;
};
// Order matters. Two entries have 30 days, and the lookup by days in escreveClientes stops at the
// first, so a client of 30 days is written with code "30".
const QList<Prazo> kPrazos = {{u"00"_qs, u"Pronto Pagamento"_qs, 0}, {u"30"_qs, u"30 Dias"_qs, 30},
                              {u"60"_qs, u"60 Dias"_qs, 60}, {u"90"_qs, u"90 Dias"_qs, 90},
                              {u"FM"_qs, u"Fim do Mês"_qs, 30}};
// Clients draw from the whole list, suppliers and other creditors only from the first three
// entries, so reordering it changes which means of payment those can have.
const QList<Tabela2> kFormasPagamento = {{u"N"_qs, u"Numerário"_qs}, {u"C"_qs, u"Cheque"_qs},
                                         {u"T"_qs, u"Transferência Bancária"_qs}, {u"M"_qs, u"Multibanco"_qs},
                                         {u"L"_qs, u"Letra"_qs}};
// Up to three percentages, written side by side in VqTb06; clients and products refer to the row
// by its code.
struct Desconto {
    QString codigo, descricao;
    double d1, d2, d3;
};
const QList<Desconto> kDescontos = {{u"A"_qs, u"Revenda"_qs, 10, 5, 0}, {u"B"_qs, u"Grandes Contas"_qs, 15, 5, 2},
                                    {u"C"_qs, u"Hotelaria"_qs, 7.5, 0, 0}, {u"D"_qs, u"Funcionários"_qs, 20, 0, 0}};
// VAT markets: the rate of each of the four product classes. Market 2 is the
// one whose class-4 rate is 18, which products of suppliers without a market take.
struct Mercado {
    QString codigo, descricao;
    // Indexed by product class minus one: taxas[3] is the rate of class 4.
    double taxas[4];
};
// The position of the entries is relied on: taxa() falls back on index 1 for a supplier without a
// market, so the second entry has to stay the one with 18 in its last slot.
const QList<Mercado> kMercados = {{u"1"_qs, u"Continente"_qs, {0, 6, 13, 23}},
                                  {u"2"_qs, u"Região Autónoma dos Açores"_qs, {0, 4, 9, 18}},
                                  {u"3"_qs, u"Mercado Intracomunitário"_qs, {0, 0, 0, 0}}};
// The movement lines written below use only warehouses 1 and 2; the third exists in the code table
// alone.
const QList<Tabela2> kArmazens = {{u"1"_qs, u"Armazém Central"_qs}, {u"2"_qs, u"Loja de Ponta Delgada"_qs},
                                  {u"3"_qs, u"Armazém da Ribeira Grande"_qs}};
const QList<Tabela2> kVendedores = {{u"01"_qs, u"João Medeiros"_qs}, {u"02"_qs, u"Maria da Conceição Furtado"_qs},
                                    {u"03"_qs, u"António Sant'Ana"_qs}, {u"04"_qs, u"Inês Gonçalves"_qs},
                                    {u"05"_qs, u"Luís Câmara"_qs}, {u"06"_qs, u"Fátima Brandão"_qs}};
// The cash movements pick between indexes 0 and 1, so the list must keep at least two entries.
const QList<Tabela2> kCaixas = {{u"01"_qs, u"Caixa Principal"_qs}, {u"02"_qs, u"Caixa da Loja"_qs}};
struct Banco {
    QString codigo, nome, morada, localidade;
};
// The locality has to start with a postal code of eight characters and a space, because
// escreveTesouraria cuts it at fixed positions into two fields.
const QList<Banco> kBancos = {
    {u"01"_qs, u"Banco Atlântico de Crédito"_qs, u"Rua Ernesto do Canto, 12"_qs, u"9500-150 Ponta Delgada"_qs},
    {u"02"_qs, u"Caixa Económica Insular"_qs, u"Largo da Matriz, 3"_qs, u"9600-516 Ribeira Grande"_qs},
    {u"03"_qs, u"Banco Comercial de Sant'Ana"_qs, u"Avenida Infante D. Henrique, 40"_qs, u"9500-150 Ponta Delgada"_qs}};

// Product groups, their families and what each family sells.
struct FamiliaProduto {
    // The unit does more than label the product: it decides whether quantities are whole or
    // fractional, and "SRV" marks the services, which go to VAT class 4.
    QString codigo, descricao, unidade;
    QList<QString> artigos;
    QList<QString> medidas;
};
// Family codes restart at "01" in each group, so a family is identified only by group and family
// code together.
struct GrupoProduto {
    QString codigo, descricao;
    QList<FamiliaProduto> familias;
};
// Group and family codes must keep two characters: they open the product code, and escreveProdutos
// cuts them out of it again by position. The third family of group "06" also matters by its place,
// since criaMestres tests its index to give it VAT class 2.
const QList<GrupoProduto> kGrupos = {
    {u"01"_qs, u"Ferragens"_qs,
     {{u"01"_qs, u"Parafusos e Buchas"_qs, u"CX"_qs,
       {u"Parafuso Sextavado"_qs, u"Parafuso de Madeira"_qs, u"Bucha Plástica"_qs, u"Porca Sextavada"_qs, u"Anilha Lisa"_qs},
       {u"3x16"_qs, u"4x30"_qs, u"5x40"_qs, u"6x60"_qs, u"8x80"_qs}},
      {u"02"_qs, u"Fechaduras e Dobradiças"_qs, u"UN"_qs,
       {u"Fechadura de Embutir"_qs, u"Cadeado de Latão"_qs, u"Dobradiça Inox"_qs, u"Puxador de Alumínio"_qs},
       {u"30 mm"_qs, u"40 mm"_qs, u"50 mm"_qs, u"Cromado"_qs, u"Dourado"_qs}},
      {u"03"_qs, u"Pregos e Agrafos"_qs, u"KG"_qs, {u"Prego de Aço"_qs, u"Prego Galvanizado"_qs, u"Agrafo"_qs},
       {u"20 mm"_qs, u"40 mm"_qs, u"70 mm"_qs}}}},
    {u"02"_qs, u"Tintas e Vernizes"_qs,
     {{u"01"_qs, u"Tintas de Interior"_qs, u"LT"_qs, {u"Tinta Plástica"_qs, u"Tinta Acrílica"_qs},
       {u"Branca 4 L"_qs, u"Branca 15 L"_qs, u"Marfim 4 L"_qs, u"Pérola 750 ml"_qs}},
      {u"02"_qs, u"Tintas de Exterior"_qs, u"LT"_qs, {u"Tinta de Fachada"_qs, u"Esmalte Sintético"_qs},
       {u"Branca 15 L"_qs, u"Cinzenta 4 L"_qs, u"Verde 750 ml"_qs}},
      {u"03"_qs, u"Vernizes e Velaturas"_qs, u"LT"_qs, {u"Verniz Marítimo"_qs, u"Verniz Aquoso"_qs, u"Velatura"_qs},
       {u"Incolor 750 ml"_qs, u"Carvalho 2,5 L"_qs, u"Mogno 750 ml"_qs}},
      {u"04"_qs, u"Acessórios de Pintura"_qs, u"UN"_qs, {u"Trincha"_qs, u"Rolo de Pintura"_qs, u"Fita de Pintor"_qs},
       {u"Nº 2"_qs, u"Nº 4"_qs, u"25 cm"_qs, u"50 m"_qs}}}},
    {u"03"_qs, u"Electricidade"_qs,
     {{u"01"_qs, u"Iluminação"_qs, u"UN"_qs, {u"Lâmpada LED"_qs, u"Projector LED"_qs, u"Candeeiro de Tecto"_qs},
       {u"9 W"_qs, u"12 W"_qs, u"20 W"_qs, u"50 W"_qs}},
      {u"02"_qs, u"Cabos e Condutores"_qs, u"MT"_qs, {u"Cabo Eléctrico H07V-U"_qs, u"Cabo Flexível"_qs},
       {u"1,5 mm"_qs, u"2,5 mm"_qs, u"4 mm"_qs}},
      {u"03"_qs, u"Aparelhagem"_qs, u"UN"_qs, {u"Interruptor Simples"_qs, u"Tomada Schuko"_qs, u"Comutador de Escada"_qs},
       {u"Branco"_qs, u"Marfim"_qs, u"Estanque"_qs}}}},
    {u"04"_qs, u"Canalização"_qs,
     {{u"01"_qs, u"Tubagem e Acessórios"_qs, u"MT"_qs, {u"Tubo PVC"_qs, u"Tubo Multicamada"_qs, u"Curva PVC"_qs},
       {u"20 mm"_qs, u"32 mm"_qs, u"40 mm"_qs, u"110 mm"_qs}},
      {u"02"_qs, u"Torneiras"_qs, u"UN"_qs, {u"Torneira Misturadora"_qs, u"Torneira de Segurança"_qs},
       {u"Lavatório"_qs, u"Cozinha"_qs, u"1/2\""_qs}},
      {u"03"_qs, u"Sanitários"_qs, u"UN"_qs, {u"Autoclismo"_qs, u"Sifão de Lavatório"_qs}, {u"Standard"_qs, u"Duplo"_qs}}}},
    {u"05"_qs, u"Ferramentas"_qs,
     {{u"01"_qs, u"Ferramentas Manuais"_qs, u"UN"_qs,
       {u"Martelo de Orelhas"_qs, u"Chave de Fendas"_qs, u"Alicate Universal"_qs, u"Serrote de Carpinteiro"_qs},
       {u"Pequeno"_qs, u"Médio"_qs, u"Grande"_qs}},
      {u"02"_qs, u"Ferramentas Eléctricas"_qs, u"UN"_qs, {u"Berbequim"_qs, u"Rebarbadora"_qs, u"Aparafusadora"_qs},
       {u"500 W"_qs, u"750 W"_qs, u"18 V"_qs}},
      {u"03"_qs, u"Medição"_qs, u"UN"_qs, {u"Fita Métrica"_qs, u"Nível de Bolha"_qs, u"Esquadro"_qs},
       {u"3 m"_qs, u"5 m"_qs, u"60 cm"_qs}}}},
    {u"06"_qs, u"Jardim"_qs,
     {{u"01"_qs, u"Rega"_qs, u"UN"_qs, {u"Mangueira de Jardim"_qs, u"Aspersor"_qs, u"Regador"_qs},
       {u"15 m"_qs, u"25 m"_qs, u"10 L"_qs}},
      {u"02"_qs, u"Utensílios de Jardim"_qs, u"UN"_qs, {u"Pá de Jardinagem"_qs, u"Ancinho"_qs, u"Tesoura de Poda"_qs},
       {u"Cabo Curto"_qs, u"Cabo Longo"_qs}},
      {u"03"_qs, u"Adubos e Sementes"_qs, u"KG"_qs, {u"Adubo Universal"_qs, u"Semente de Relva"_qs, u"Terra Vegetal"_qs},
       {u"1 kg"_qs, u"5 kg"_qs, u"25 kg"_qs}}}},
    {u"07"_qs, u"Madeiras e Derivados"_qs,
     {{u"01"_qs, u"Madeira Maciça"_qs, u"MT"_qs, {u"Tábua de Pinho"_qs, u"Ripa de Criptoméria"_qs, u"Barrote de Pinho"_qs},
       {u"20x100"_qs, u"30x40"_qs, u"70x70"_qs}},
      {u"02"_qs, u"Aglomerados"_qs, u"M2"_qs,
       {u"Placa de MDF"_qs, u"Contraplacado Marítimo"_qs, u"Aglomerado Melamínico"_qs},
       {u"10 mm"_qs, u"16 mm"_qs, u"19 mm"_qs}}}},
    {u"08"_qs, u"Diversos"_qs,
     {{u"01"_qs, u"Consumíveis"_qs, u"UN"_qs,
       {u"Cola de Contacto"_qs, u"Silicone Transparente"_qs, u"Espuma de Poliuretano"_qs},
       {u"125 ml"_qs, u"300 ml"_qs, u"750 ml"_qs}},
      {u"02"_qs, u"Serviços"_qs, u"SRV"_qs, {u"Transporte e Entrega"_qs, u"Mão-de-Obra"_qs, u"Corte à Medida"_qs},
       {u"Ilha"_qs, u"Hora"_qs, u"Unidade"_qs}}}},
};

const QList<QString> kObras = {
    u"Remodelação de cozinha"_qs, u"Substituição da canalização"_qs, u"Pintura exterior da moradia"_qs,
    u"Instalação eléctrica do armazém"_qs, u"Montagem de roupeiros"_qs, u"Reparação do telhado"_qs,
    u"Arranjo do jardim da Conceição"_qs, u"Pavimento em madeira"_qs};

// ---- The company's masters --------------------------------------------------------

struct Cliente {
    // The first digit of `nif` tells companies (5) from people (1 or 2), and escreveClientes
    // relies on it for names, contacts and birth date.
    QString codigo, nome, nif;
    int prazo = 0;      // days of its payment term
    QList<int> pontos;  // loyalty-card movements: points earned; empty without a card
    bool cartaoEmitido = false; // the target already holds its card record
};

// Also used for the other creditors, whose `mercado` and `produtos` stay empty.
struct Fornecedor {
    QString codigo, nome, nif, mercado;
    // Positions in Empresa::m_produtos, not codes, so that list must not be reordered once this is
    // filled.
    QList<int> produtos; // products it supplies
};

// `classeIva` is the text that goes to VqPr01 and `classe` the number the documents compute with.
// They agree except in the product with the planted invalid class.
struct Produto {
    QString codigo, nome, unidade, fornecedor, classeIva;
    int classe = 4; // 1 to 4, as used in the documents' VAT slots
    double compra = 0, custo = 0, venda = 0;
};

// Makes the plain lower-case text that the e-mail addresses are built from: "Café São João" gives
// "cafe.sao.joao".
QString semAcentos(const QString& s)
{
    QString r;
    // The decomposed form splits an accented letter into its base letter and a combining mark. The
    // mark lies above 127 and is dropped with the punctuation, so "ç" leaves "c"; a space becomes
    // a dot unless a dot already ends the text, which keeps "Melo & Filhos" from getting two.
    for (QChar c : s.normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            r += c.toLower();
        else if (c == u' ' && !r.endsWith(u'.'))
            r += u'.';
    }
    while (r.endsWith(u'.'))
        r.chop(1);
    return r;
}

// Gives nine digits, the last being the check digit. `primeiro` has to be a single digit, since
// the sum below covers exactly the eight characters before the check digit.
QString nif(Sorte& s, int primeiro)
{
    QString n = QString::number(primeiro) + s.digitos(7);
    // The weights run from 9 down to 2. For "10000000" the sum is 9, the remainder 9 and the check
    // digit 11 - 9 = 2; for "50000000" the sum is 45, the remainder 1 and the check digit 0.
    int soma = 0;
    for (int i = 0; i < 8; ++i)
        soma += (n[i].unicode() - u'0') * (9 - i);
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0.
    return n + QString::number(resto < 2 ? 0 : 11 - resto);
}

// The operands of + are not sequenced: each random choice gets its own statement,
// so that the same seed gives the same company whatever the compiler.
QString nomePessoa(Sorte& s)
{
    // The two surnames are drawn independently and may turn out the same.
    const QString nome = s.um(kPrimeiros);
    const QString pai = s.um(kApelidos);
    const QString mae = s.um(kApelidos);
    return nome + u' ' + pai + u' ' + mae;
}

// The business words can be replaced by the caller, as the suppliers do; place, surname and legal
// form come from the same lists for everyone.
QString nomeEmpresa(Sorte& s, const QList<QString>& negocios = kNegocios)
{
    const QString negocio = s.um(negocios);
    // Only the list that was chosen is drawn from, so either outcome costs the same two draws.
    const QString nucleo = s.chance(0.5) ? s.um(kLugares) : s.um(kApelidos);
    return negocio + u' ' + nucleo + s.um(kSociedades);
}

QString morada(Sorte& s)
{
    const QString rua = s.um(kRuas);
    return rua + QStringLiteral(", %1").arg(s.entre(1, 250));
}

// Four fixed digits, sixteen random ones and a final pair, 24 characters with the spaces, which
// fits the 25 of the NIB field. The final pair is random as well, not a computed check.
QString nib(Sorte& s)
{
    const QString conta = s.digitos(16);
    return u"0035 "_qs + conta + u' ' + s.digitos(2);
}

// Holds the masters in memory and writes the files from them. The masters are made once, in the
// constructor, and the writers draw from generators with seeds of their own, so a change in the
// draws of one writer leaves the files of the others as they were.
class Empresa {
public:
    // Building a second object with the same sizes gives the same clients, products and suppliers;
    // the --tudo mode depends on this.
    explicit Empresa(const Tamanhos& t) : m_t(t) { criaMestres(); }

    void escreveTudo(const QString& pasta);
    // The card records that the target database `nome` of `servidor` already
    // holds: client (its code as the conversion zero-fills it) and card number.
    void poeCartoesEmitidos(const QString& servidor, const QString& nome) const;

private:
    void criaMestres();

    void escreveTabelas(const QString& pasta);
    void escreveClientes(const QString& pasta);
    void escreveFornecedores(const QString& pasta);
    void escreveProdutos(const QString& pasta);
    void escreveTesouraria(const QString& pasta);
    void escreveMovimentos(const QString& pasta);
    void escreveOutrosCredores(const QString& pasta);
    void escreveEncomendas(const QString& pasta);
    void escrevePontos(const QString& pasta);
    void escreveSaldos(const QString& pasta);

    // The reference points into the list, which stays unchanged after criaMestres.
    const Cliente& clienteAoAcaso(Sorte& s) const { return m_clientes[s.entre(0, int(m_clientes.size()) - 1)]; }
    const Produto& produtoAoAcaso(Sorte& s) const { return m_produtos[s.entre(0, int(m_produtos.size()) - 1)]; }
    // Keeps purchases consistent with the product file by drawing among the supplier's own
    // products. A supplier that received none gets any product, since drawing from its empty list
    // is not possible.
    const Produto& produtoDe(Sorte& s, const Fornecedor& f) const
    {
        return f.produtos.isEmpty() ? produtoAoAcaso(s) : m_produtos[s.um(f.produtos)];
    }
    const Fornecedor& fornecedorAoAcaso(Sorte& s) const
    {
        return m_fornecedores[s.entre(0, int(m_fornecedores.size()) - 1)];
    }
    // `classe` must be between 1 and 4. taxa("1", 4) gives 23 and taxa("2", 4) gives 18, which an
    // empty or unknown market gives too.
    double taxa(const QString& mercado, int classe) const
    {
        for (const Mercado& m : kMercados)
            if (m.codigo == mercado)
                return m.taxas[classe - 1];
        return kMercados[1].taxas[classe - 1]; // no market: the one whose class-4 rate is 18
    }

    Tamanhos m_t;
    QList<Cliente> m_clientes;
    QList<Fornecedor> m_fornecedores;
    // Kept apart from the suppliers because they have their own files and numbering; their codes
    // start again at 1 and may equal a supplier's.
    QList<Fornecedor> m_outrosCredores;
    QList<Produto> m_produtos;
    QHash<QString, int> m_indiceCliente;
};

// Suppliers come before products because a product picks its supplier by index and is entered in
// that supplier's list at once. One generator serves the whole method, so a change in the clients
// also changes the suppliers and products after them.
void Empresa::criaMestres()
{
    Sorte s(20240101);
    for (int i = 1; i <= m_t.clientes; ++i) {
        Cliente c;
        // Every fiftieth client, from the 7th on, has an apostrophe in its code.
        // A loyalty card for every fourth client other than those; the card
        // number is the client's code, which card holders have of five digits,
        // as the legacy cards print it. The target already holds the card
        // records of every second holder.
        const bool cartao = i % 4 == 1 && i % 50 != 7;
        // Client 7 becomes "D'7", client 5 "00005" and client 8 "8". Client 57 meets both
        // conditions, and the apostrophe wins: it has no card.
        c.codigo = i % 50 == 7 ? QStringLiteral("D'%1").arg(i)
                   : cartao    ? QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'))
                               : QString::number(i);
        // Every third client is a company; the rest are people, with a personal name and another
        // first digit in the tax number.
        const bool empresa = i % 3 == 0;
        c.nome = empresa ? nomeEmpresa(s) : nomePessoa(s);
        c.nif = nif(s, empresa ? 5 : s.entre(1, 2));
        // The terms go round in list order: client 5 takes the first entry, 0 days, and client 1
        // the second, 30 days.
        c.prazo = kPrazos[i % kPrazos.size()].dias;
        if (cartao) {
            // The number of movements is drawn once, in the loop's initialiser, giving one to four
            // of them.
            for (int k = s.entre(1, 4); k > 0; --k)
                c.pontos.append(s.entre(5, 250));
            // Among the card holders 1, 5, 9, 13 and so on this picks 1, 9, 17: with 200 clients,
            // 24 of the 48.
            c.cartaoEmitido = i % 8 == 1;
        }
        m_indiceCliente.insert(c.codigo, int(m_clientes.size()));
        m_clientes.append(c);
    }

    // The floor of 10 keeps a small company from having only one or two suppliers; the first two
    // have no market, so others must follow.
    const int fornecedores = std::max(10, m_t.clientes / 10);
    for (int i = 1; i <= fornecedores; ++i) {
        Fornecedor f;
        // Suppliers 3, 28, 53 and so on get an apostrophe in their code, as "F'3".
        f.codigo = i % 25 == 3 ? QStringLiteral("F'%1").arg(i) : QString::number(i);
        f.nome = nomeEmpresa(s, {u"Distribuidora"_qs, u"Armazéns"_qs, u"Comercial"_qs, u"Importadora"_qs,
                                 u"Indústrias"_qs});
        f.nif = nif(s, 5);
        // Mostly mainland suppliers; some local, some abroad, two without a market.
        f.mercado = i <= 2 ? QString() : (i % 5 == 0 ? u"2"_qs : (i % 11 == 0 ? u"3"_qs : u"1"_qs));
        m_fornecedores.append(f);
    }

    const QList<QString> credores = {u"Senhorio - Armando Brandão"_qs, u"Seguradora Atlântica, S.A."_qs,
                                     u"Serviços Municipalizados de Ribeirão"_qs, u"Contabilista - Inês Simões"_qs,
                                     u"Telecomunicações Insulares, Lda."_qs, u"Oficina Auto Sant'Ana"_qs};
    // The named creditors are used up first. The count passes six only from 280 clients on, where
    // 280 / 40 gives 7 and the seventh gets a generated name.
    const int outros = std::max(int(credores.size()), m_t.clientes / 40);
    for (int i = 1; i <= outros; ++i) {
        Fornecedor f;
        f.codigo = QString::number(i);
        f.nome = i <= credores.size() ? credores[i - 1] : nomeEmpresa(s);
        f.nif = nif(s, 5);
        m_outrosCredores.append(f);
    }

    // Index of the product about to be appended. It is what goes into the supplier's list, so it
    // must advance in step with m_produtos.
    int n = 0;
    for (int i = 1; i <= m_t.produtos; ++i) {
        const GrupoProduto& g = kGrupos[s.entre(0, int(kGrupos.size()) - 1)];
        // The index is kept besides the family itself because the choice of VAT class tests it.
        const int nf = s.entre(0, int(g.familias.size()) - 1);
        const FamiliaProduto& f = g.familias[nf];
        Produto p;
        // Five digits at least; a longer number is not cut. With the largest size accepted,
        // 10000000, prefix, group, family and number take 2 + 2 + 2 + 8 = 14 characters, within
        // the 15 of the code field.
        const QString sequencia = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        // Every two-hundred-and-eleventh product, from the 17th on, has an apostrophe in its code.
        p.codigo = (i % 211 == 17 ? u"D'"_qs : QString()) + g.codigo + f.codigo + sequencia;
        const QString artigo = s.um(f.artigos);
        p.nome = artigo + u' ' + s.um(f.medidas);
        p.unidade = f.unidade;
        // The tests are in order of priority: services are class 4 even when their number is a
        // multiple of 17, then the third family of group "06" is class 2, then every seventeenth
        // product class 3, and the rest class 4. No product gets class 1.
        p.classe = f.unidade == u"SRV"_qs ? 4 : (g.codigo == u"06"_qs && nf == 2 ? 2 : (i % 17 == 0 ? 3 : 4));
        p.classeIva = QString::number(p.classe);
        // The lower bound keeps the purchase price away from zero, by which escreveProdutos
        // divides to find the margins. A product bought at 100 costs 104 and sells at between 125
        // and 180.
        p.compra = arred(s.real(0.4, 250.0), 4);
        p.custo = arred(p.compra * 1.04, 4);
        p.venda = arred(p.compra * s.real(1.25, 1.8), 4);
        const int nfornecedor = s.entre(0, int(m_fornecedores.size()) - 1);
        p.fornecedor = m_fornecedores[nfornecedor].codigo;
        // Records the link in the other direction, so that invoices and orders of this supplier
        // can name products it supplies.
        m_fornecedores[nfornecedor].produtos.append(n);
        m_produtos.append(p);
        ++n;
    }
    // The planted faults of the product file.
    m_produtos[m_t.produtos / 4].fornecedor = kFornecedorInexistente;
    // Only the text changes; `classe` keeps its valid number, and documents with this product
    // still add up in a real slot. The product above likewise stays in the list of the supplier it
    // was first given. With 1000 products these are indexes 250 and 500.
    m_produtos[m_t.produtos / 2].classeIva = kClasseIvaInvalida;
}

// ---- Field layouts ------------------------------------------------------------------

QList<CampoDbf> camposTerceiro(bool comIva)
{
    // The writer takes values strictly in field order, so this list and the chains of << in
    // escreveClientes and escreveFornecedores have to change together. escreveClientes also
    // inserts two fields by position.
    QList<CampoDbf> c = {campoTexto(u"Codi"_qs, 10), campoTexto(u"Nome"_qs, 40), campoTexto(u"Conh"_qs, 40),
                         campoTexto(u"TZona"_qs, 3), campoTexto(u"Mora"_qs, 40), campoTexto(u"Loca"_qs, 30),
                         campoTexto(u"NCon"_qs, 15), campoTexto(u"Telf"_qs, 15), campoTexto(u"Telm"_qs, 15),
                         campoTexto(u"TFax"_qs, 15), campoTexto(u"TFPag"_qs, 2), campoTexto(u"TPraz"_qs, 3),
                         campoTexto(u"Emai"_qs, 40), campoTexto(u"Obse1"_qs, 40), campoTexto(u"Obse2"_qs, 40),
                         campoTexto(u"Obse3"_qs, 40)};
    // Asked for by VqFr01 alone; clients and other creditors have no such column.
    if (comIva)
        c.append(campoTexto(u"TIVA"_qs, 2));
    return c;
}

QList<CampoDbf> camposDocumento(bool cliente)
{
    // One layout for three files: VqCl03 with the client columns, VqFr03 and VqOc03 without them.
    // Without Num3, the numeric document code of suppliers and creditors goes in Num2, where
    // client documents carry letters such as "FT".
    QList<CampoDbf> c = {campoTexto(u"Codi"_qs, 10)};
    if (cliente)
        c.append(campoTexto(u"Num3"_qs, 4));
    c += {campoTexto(u"Num2"_qs, 4), campoTexto(u"Tipo"_qs, 1), campoTexto(u"Num1"_qs, 10),
          campoTexto(u"Desc"_qs, 40), campoTexto(u"NCon"_qs, 15), campoTexto(u"Obse"_qs, 40)};
    if (cliente)
        c.append(campoTexto(u"DocP"_qs, 3));
    c += {campoData(u"Data"_qs), campoData(u"Venc"_qs)};
    // One pair of columns per VAT class: MerK holds the value before VAT and IvaK the VAT of class
    // K, in the order of the arrays in Documento.
    for (int k = 1; k <= 4; ++k)
        c.append(campoNumero(QStringLiteral("Mer%1").arg(k), 12, 2));
    for (int k = 1; k <= 4; ++k)
        c.append(campoNumero(QStringLiteral("Iva%1").arg(k), 12, 2));
    c += {campoNumero(u"Valo"_qs, 12, 2), campoNumero(u"Pago"_qs, 12, 2)};
    return c;
}

QList<CampoDbf> camposAtribuicao(bool cliente)
{
    // A row ties two documents together, the columns coming in pairs ending in D and C. The
    // callers give the settled document first in each pair and the receipt or payment second.
    QList<CampoDbf> c = {campoTexto(u"Codi"_qs, 10), campoTexto(u"Num1D"_qs, 10), campoTexto(u"Num1C"_qs, 10),
                         campoTexto(u"Num2D"_qs, 4), campoTexto(u"Num2C"_qs, 4)};
    if (cliente)
        c += {campoTexto(u"Num3D"_qs, 4), campoTexto(u"Num3C"_qs, 4)};
    c += {campoTexto(u"DescD"_qs, 40), campoTexto(u"DescC"_qs, 40), campoData(u"Data"_qs),
          campoNumero(u"Valo"_qs, 12, 2)};
    return c;
}

QList<CampoDbf> camposSaldos(bool produtos)
{
    // DEBI0 and CRED0 hold the opening balance and 1 to 12 the months. Products have a warehouse
    // in the key and three decimals, since their columns hold quantities rather than money.
    QList<CampoDbf> c = {campoTexto(u"Codi"_qs, produtos ? 15 : 10)};
    if (produtos)
        c.append(campoTexto(u"Depa"_qs, 3));
    c.append(campoTexto(u"Ano"_qs, 4));
    for (int m = 0; m <= 12; ++m)
        c.append(campoNumero(QStringLiteral("DEBI%1").arg(m), 14, produtos ? 3 : 2));
    for (int m = 0; m <= 12; ++m)
        c.append(campoNumero(QStringLiteral("CRED%1").arg(m), 14, produtos ? 3 : 2));
    return c;
}

QList<CampoDbf> camposLinhas()
{
    // Has to match Movimentos::linha value for value: 23 fields, filled in one chain there.
    return {campoTexto(u"Clie"_qs, 10),   campoTexto(u"Forn"_qs, 10),  campoTexto(u"Num1"_qs, 10),
            campoTexto(u"Num2"_qs, 4),    campoTexto(u"Num3"_qs, 4),   campoTexto(u"Tipo"_qs, 1),
            campoTexto(u"Codi"_qs, 15),   campoTexto(u"Nome"_qs, 40),  campoTexto(u"UniD"_qs, 3),
            campoTexto(u"Vend"_qs, 3),    campoTexto(u"Depa"_qs, 3),   campoTexto(u"Desc"_qs, 30),
            campoData(u"Data"_qs),        campoNumero(u"TPro"_qs, 2),  campoNumero(u"PUni"_qs, 14, 4),
            campoNumero(u"Valo"_qs, 12, 2), campoNumero(u"Quan"_qs, 12, 3), campoNumero(u"Desc1"_qs, 6, 2),
            campoNumero(u"Desc2"_qs, 6, 2), campoNumero(u"Desc3"_qs, 6, 2), campoNumero(u"IVA"_qs, 6, 2),
            campoNumero(u"Desp"_qs, 6, 2), campoNumero(u"CMed"_qs, 14, 4)};
}

// ---- Code tables and masters ---------------------------------------------------------

void Empresa::escreveTabelas(const QString& pasta)
{
    {
        // The inner blocks end the life of one writer before the next begins, so only the files of
        // the current block are open.
        EscritorDbf w(ficheiro(pasta, u"VqTb02"_qs), {campoTexto(u"Codi"_qs, 3), campoTexto(u"Descr"_qs, 30)}, kActualizacao);
        for (const Tabela2& t : kFamiliasClientes) {
            w << t.codigo << t.descricao;
            w.regista();
        }
        // Closed by hand because the destructor, which would close the file as well, does not
        // report errors.
        w.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqTb04"_qs),
                      {campoTexto(u"Codi"_qs, 3), campoTexto(u"Descr"_qs, 30), campoNumero(u"Dias"_qs, 3)},
                      kActualizacao);
        for (const Prazo& p : kPrazos) {
            w << p.codigo << p.descricao << p.dias;
            w.regista();
        }
        w.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqTb05"_qs), {campoTexto(u"Codi"_qs, 2), campoTexto(u"Descr"_qs, 30)}, kActualizacao);
        for (const Tabela2& t : kFormasPagamento) {
            w << t.codigo << t.descricao;
            w.regista();
        }
        w.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqTb06"_qs),
                      {campoTexto(u"Codi"_qs, 3), campoTexto(u"Descr"_qs, 30), campoNumero(u"Desc1"_qs, 6, 2),
                       campoNumero(u"Desc2"_qs, 6, 2), campoNumero(u"Desc3"_qs, 6, 2)},
                      kActualizacao);
        for (const Desconto& d : kDescontos) {
            w << d.codigo << d.descricao << d.d1 << d.d2 << d.d3;
            w.regista();
        }
        w.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqTb09"_qs),
                      {campoTexto(u"Codi"_qs, 2), campoTexto(u"Descr"_qs, 30), campoNumero(u"Taxa1"_qs, 6, 2),
                       campoNumero(u"Taxa2"_qs, 6, 2), campoNumero(u"Taxa3"_qs, 6, 2), campoNumero(u"Taxa4"_qs, 6, 2)},
                      kActualizacao);
        for (const Mercado& m : kMercados) {
            w << m.codigo << m.descricao << m.taxas[0] << m.taxas[1] << m.taxas[2] << m.taxas[3];
            w.regista();
        }
        w.fecha();
    }
    {
        EscritorDbf grupos(ficheiro(pasta, u"VqTb10"_qs), {campoTexto(u"Codi"_qs, 3), campoTexto(u"Descr"_qs, 30)},
                           kActualizacao);
        EscritorDbf familias(ficheiro(pasta, u"VqTb11"_qs),
                             {campoTexto(u"Codi"_qs, 3), campoTexto(u"Coda"_qs, 3), campoTexto(u"Descr"_qs, 30)},
                             kActualizacao);
        // The two files are filled in one pass, which puts the group's code in the first column of
        // its families and so keeps the pair of codes in step.
        for (const GrupoProduto& g : kGrupos) {
            grupos << g.codigo << g.descricao;
            grupos.regista();
            for (const FamiliaProduto& f : g.familias) {
                familias << g.codigo << f.codigo << f.descricao;
                familias.regista();
            }
        }
        grupos.fecha();
        familias.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqTb13"_qs), {campoTexto(u"Codi"_qs, 3), campoTexto(u"Descr"_qs, 30)}, kActualizacao);
        for (const Tabela2& t : kArmazens) {
            w << t.codigo << t.descricao;
            w.regista();
        }
        w.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqVd01"_qs), {campoTexto(u"Codi"_qs, 3), campoTexto(u"Nome"_qs, 40)}, kActualizacao);
        for (const Tabela2& t : kVendedores) {
            w << t.codigo << t.descricao;
            w.regista();
        }
        w.fecha();
    }
}

void Empresa::escreveClientes(const QString& pasta)
{
    // Starts from the shared layout and inserts what only clients have. The positions count what
    // is already inserted: "Cont" goes to index 4 first, which moves TFax to 10 and makes 11 the
    // place right after it. Swapping the two lines would misplace a field.
    QList<CampoDbf> campos = camposTerceiro(false);
    campos.insert(4, campoTexto(u"Cont"_qs, 30)); // after TZona
    campos.insert(11, campoTexto(u"TVend"_qs, 2)); // after TFax
    campos += {campoTexto(u"TDesc"_qs, 3), campoNumero(u"LCre"_qs, 12, 2), campoNumero(u"Agra"_qs, 6, 2),
               campoNumero(u"COMP_P"_qs, 10), campoNumero(u"VALO_C"_qs, 12, 2), campoData(u"DNasc"_qs)};
    EscritorDbf w(ficheiro(pasta, u"VqCl01"_qs), campos, kActualizacao);
    Sorte s(1);

    // Writes one row, and serves the ordinary rows, the deleted copy and the repeated client
    // alike. It draws from `s` on each call, so the copies share code and tax number with their
    // original but get another address and telephone.
    const auto escreve = [&](const Cliente& c, const QString& nome, bool apagado) {
        const bool empresa = c.nif.startsWith(u'5');
        // A company is known by what precedes the comma, a person by first and last word: a name
        // ending in "da Conceição" gives only "Conceição" as its second half.
        const QString conhecido = empresa ? nome.section(u',', 0, 0) : nome.section(u' ', 0, 0) + u' ' + nome.section(u' ', -1);
        const QString email = empresa ? u"geral@"_qs + semAcentos(conhecido).remove(u'.') + u".exemplo.pt"_qs
                                      : semAcentos(conhecido) + u"@correio.exemplo.pt"_qs;
        // Several draws in one statement are in order here: from C++17 on, the left operand of <<
        // is evaluated before the right one, which is not so for +. Each operand therefore holds
        // at most one + with a draw in it, or makes its draws inside a function.
        w << c.codigo << nome << conhecido << kFamiliasClientes[s.entre(0, int(kFamiliasClientes.size()) - 1)].codigo
          << (empresa ? nomePessoa(s) : QString()) << morada(s)
          << s.um(kLocalidades) << c.nif << u"296 "_qs + s.digitos(6)
          << (s.chance(0.7) ? u"91 "_qs + s.digitos(7) : QString()) << (empresa ? u"296 "_qs + s.digitos(6) : QString())
          << QString::number(s.entre(1, 3)) << kFormasPagamento[s.entre(0, int(kFormasPagamento.size()) - 1)].codigo;
        // Exactly one code must be written, or the following values would land one field off; the
        // break ensures that when two terms have the same days.
        for (const Prazo& p : kPrazos)
            if (p.dias == c.prazo) {
                w << p.codigo;
                break;
            }
        // The points balance is the sum of the client's movements, the same ones escrevePontos
        // writes one by one. The card value is never zero for a client whose card the target
        // holds; about 30% of the other card holders get one, and clients without a card have 0.
        w << email << s.um(kObservacoes) << QString() << QString()
          << (s.chance(0.2) ? kDescontos[s.entre(0, int(kDescontos.size()) - 1)].codigo : QString())
          << double(QList<int>{0, 500, 1000, 2500, 5000}[s.entre(0, 4)]) << 0.0
          << std::accumulate(c.pontos.begin(), c.pontos.end(), 0)
          << (!c.pontos.isEmpty() && (c.cartaoEmitido || s.chance(0.3)) ? arred(s.real(1, 50)) : 0.0);
        // Companies have no birth date, but the field still needs its value, hence the blank.
        if (empresa) {
            w << branco;
        } else {
            // Year and month get their own statements since the order in which arguments are
            // evaluated is not fixed. Days stop at 28, which exists in every month.
            const int ano = s.entre(1940, 2002);
            const int mes = s.entre(1, 12);
            w << QDate(ano, mes, s.entre(1, 28));
        }
        w.regista(apagado);
    };

    // The rows come out as 1, 2, 3, the deleted 3, 4 and onwards, then the repeated 2 after the
    // loop: the number of clients plus two.
    for (int i = 0; i < m_clientes.size(); ++i) {
        escreve(m_clientes[i], m_clientes[i].nome, false);
        // An older copy of client 3, deleted in the legacy program and not yet packed away.
        if (i == 2)
            escreve(m_clientes[i], m_clientes[i].nome.toUpper(), true);
    }
    // The same code as client 2 on a second row: a repeated client.
    escreve(m_clientes[1], m_clientes[1].nome + u" (Filial)"_qs, false);
    w.fecha();
}

void Empresa::escreveFornecedores(const QString& pasta)
{
    Sorte s(2);
    // The generator is shared by the two rounds, so the number of suppliers written in the first
    // influences the random details of the other creditors in the second.
    for (const bool outros : {false, true}) {
        EscritorDbf w(ficheiro(pasta, outros ? u"VqOc01"_qs : u"VqFr01"_qs), camposTerceiro(!outros), kActualizacao);
        for (const Fornecedor& f : outros ? m_outrosCredores : m_fornecedores) {
            const QString conhecido = f.nome.section(u',', 0, 0);
            w << f.codigo << f.nome << conhecido << QString() << morada(s)
              << s.um(kLocalidades) << f.nif << u"296 "_qs + s.digitos(6) << QString() << u"296 "_qs + s.digitos(6)
              << kFormasPagamento[s.entre(0, 2)].codigo << kPrazos[s.entre(0, int(kPrazos.size()) - 1)].codigo
              << u"encomendas@"_qs + semAcentos(conhecido).remove(u'.') + u".exemplo.pt"_qs
              << (s.chance(0.3) ? u"Encomendas até às 11h"_qs : QString()) << QString() << QString();
            // The layout has this last column only in the suppliers' file; writing it for the
            // other creditors would exceed their fields.
            if (!outros)
                w << f.mercado;
            w.regista();
        }
        w.fecha();
    }
}

void Empresa::escreveProdutos(const QString& pasta)
{
    // Seventeen fixed columns, then seven prices, seven margins and three stock levels, in the
    // order the loop below fills them.
    QList<CampoDbf> campos = {campoTexto(u"Codi"_qs, 15),   campoTexto(u"Nome"_qs, 40),  campoTexto(u"Refe"_qs, 20),
                              campoTexto(u"Grup"_qs, 3),    campoTexto(u"SubG"_qs, 3),   campoTexto(u"Forn"_qs, 10),
                              campoTexto(u"UniC"_qs, 3),    campoTexto(u"UniV"_qs, 3),   campoTexto(u"TTiva"_qs, 1),
                              campoTexto(u"CalMg"_qs, 1),   campoTexto(u"TDesc"_qs, 3),  campoTexto(u"Loca1"_qs, 10),
                              campoTexto(u"Loca2"_qs, 10),  campoTexto(u"Loca3"_qs, 10), campoNumero(u"Comp"_qs, 14, 4),
                              campoNumero(u"Cust"_qs, 14, 4), campoNumero(u"CMed"_qs, 14, 4)};
    for (int k = 1; k <= 7; ++k)
        campos.append(campoNumero(QStringLiteral("Vend%1").arg(k), 14, 4));
    for (int k = 1; k <= 7; ++k)
        campos.append(campoNumero(QStringLiteral("Marg%1").arg(k), 7, 2));
    campos += {campoNumero(u"SMax"_qs, 12, 3), campoNumero(u"SMin"_qs, 12, 3), campoNumero(u"SEco"_qs, 12, 3)};

    EscritorDbf w(ficheiro(pasta, u"VqPr01"_qs), campos, kActualizacao);
    Sorte s(3);
    for (const Produto& p : m_produtos) {
        // The product code holds its group and family: "D'" codes carry them after the prefix.
        const QString semPrefixo = p.codigo.startsWith(u"D'"_qs) ? p.codigo.mid(2) : p.codigo;
        // Product 17 of group "01" and family "02" has the code "D'010200017": past the prefix,
        // characters 0 and 1 are the group, 2 and 3 the family.
        w << p.codigo << p.nome << u"REF-"_qs + s.digitos(6) << semPrefixo.left(2) << semPrefixo.mid(2, 2) << p.fornecedor
          << p.unidade << p.unidade << p.classeIva << (s.chance(0.8) ? u"S"_qs : u"N"_qs)
          << (s.chance(0.1) ? kDescontos[s.entre(0, int(kDescontos.size()) - 1)].codigo : QString())
          << QStringLiteral("C%1-%2").arg(s.entre(1, 20), 2, 10, QLatin1Char('0')).arg(s.entre(1, 6))
          << (s.chance(0.5) ? QStringLiteral("L%1").arg(s.entre(1, 40)) : QString()) << QString() << p.compra << p.custo
          << p.custo;
        // Reductions on the first selling price. With a purchase price of 100 and a selling price
        // of 150, Vend1 is 150 with a margin of 50.00, and Vend7 is 97.50 with a margin of -2.50:
        // the last prices may fall below the purchase price.
        const double margens[7] = {0, 0.10, 0.15, 0.20, 0.25, 0.30, 0.35};
        for (int k = 0; k < 7; ++k)
            w << arred(p.venda * (1.0 - margens[k]), 4);
        for (int k = 0; k < 7; ++k)
            w << arred((p.venda * (1.0 - margens[k]) / p.compra - 1.0) * 100.0, 2);
        // All three levels come from one draw, which keeps them in order: a minimum of 7 gives a
        // maximum of 35 and an economic level of 14. A draw of 0 makes the three zero.
        const int minimo = s.entre(0, 20);
        w << double(minimo * 5) << double(minimo) << double(minimo * 2);
        w.regista();
    }
    w.fecha();
}

void Empresa::escreveTesouraria(const QString& pasta)
{
    Sorte s(4);
    {
        EscritorDbf w(ficheiro(pasta, u"VqBc01"_qs),
                      {campoTexto(u"Codi"_qs, 10), campoTexto(u"Nome"_qs, 40), campoTexto(u"Telf"_qs, 15),
                       campoTexto(u"TFax"_qs, 15), campoTexto(u"Mora"_qs, 40), campoTexto(u"Loca"_qs, 30),
                       campoTexto(u"TCodP"_qs, 8), campoTexto(u"Emai"_qs, 40), campoTexto(u"Cont"_qs, 30),
                       campoTexto(u"Obse1"_qs, 40), campoTexto(u"Obse2"_qs, 40), campoTexto(u"Obse3"_qs, 40),
                       campoTexto(u"NIB"_qs, 25)},
                      kActualizacao);
        for (const Banco& b : kBancos) {
            // The locality is cut by position: "9500-150 Ponta Delgada" gives "Ponta Delgada" from
            // character 9 on and "9500-150" as its first eight characters.
            w << b.codigo << b.nome << u"296 "_qs + s.digitos(6) << u"296 "_qs + s.digitos(6) << b.morada
              << b.localidade.mid(9) << b.localidade.left(8) << u"balcao@"_qs + semAcentos(b.nome).remove(u'.') + u".exemplo.pt"_qs
              << nomePessoa(s) << u"Conta à ordem"_qs << QString() << QString() << nib(s);
            w.regista();
        }
        w.fecha();
    }
    {
        EscritorDbf w(ficheiro(pasta, u"VqCx01"_qs), {campoTexto(u"Codi"_qs, 3), campoTexto(u"Nome"_qs, 30)}, kActualizacao);
        for (const Tabela2& c : kCaixas) {
            w << c.codigo << c.descricao;
            w.regista();
        }
        w.fecha();
    }

    // Bank movements and post-dated cheques.
    const qint64 nBanco = std::max<qint64>(20, m_t.linhas / 25);
    struct Tipo {
        QString num2, tipo, desc;
    };
    const QList<Tipo> tiposBanco = {{u"DP"_qs, u"D"_qs, u"Depósito"_qs},          {u"LV"_qs, u"C"_qs, u"Levantamento"_qs},
                                    {u"TR"_qs, u"C"_qs, u"Transferência"_qs},     {u"CH"_qs, u"C"_qs, u"Cheque Emitido"_qs},
                                    {u"JR"_qs, u"D"_qs, u"Juros Credores"_qs},    {u"CB"_qs, u"C"_qs, u"Comissões Bancárias"_qs}};
    // Shared by the bank movements and the post-dated cheques; the second file drops one column
    // from it, so the order of the two blocks matters.
    QList<CampoDbf> campos = {campoTexto(u"Codi"_qs, 10), campoTexto(u"Num1"_qs, 10), campoTexto(u"Num2"_qs, 4),
                              campoTexto(u"Tipo"_qs, 1), campoTexto(u"Desc"_qs, 40), campoTexto(u"Obse"_qs, 40),
                              campoTexto(u"Cons"_qs, 3), campoData(u"Data"_qs), campoNumero(u"Valo"_qs, 12, 2)};
    {
        EscritorDbf w(ficheiro(pasta, u"VqBc03"_qs), campos, kActualizacao);
        // 730 days. The dates below are start + i * 730 / n, which never goes back and never
        // reaches the last day: with 200 movements the last one, i = 199, gets 726 days and falls
        // on 27/12/2025.
        const int dias = int(kInicio.daysTo(kFim));
        for (qint64 i = 0; i < nBanco; ++i) {
            // Every type comes first once: the post-dated movements use two of
            // them, and the movement types are read from this file only.
            const Tipo& t = i < tiposBanco.size() ? tiposBanco[i] : tiposBanco[s.entre(0, int(tiposBanco.size()) - 1)];
            const QDate data = kInicio.addDays(i * dias / nBanco);
            // The movements of 2024 are reconciled with the bank's statements.
            w << kBancos[s.entre(0, int(kBancos.size()) - 1)].codigo << QString::number(i + 1) << t.num2 << t.tipo << t.desc
              << (s.chance(0.2) ? u"Ref. "_qs + s.digitos(8) : QString()) << (data.year() == 2024 ? u"SIM"_qs : QString());
            // At least 20 movements are written, so the middle one comes after the six that
            // introduce the types. Both branches fill the same field, one through the text
            // overload and one through the date overload.
            if (i == nBanco / 2)
                w << kDataInvalida; // a day that no calendar holds
            else
                w << data;
            // Interest and charges stay small, from 1 to 40; the other movements go from 50 to
            // 8000.
            w << arred(t.num2 == u"CB"_qs || t.num2 == u"JR"_qs ? s.real(1, 40) : s.real(50, 8000));
            w.regista();
        }
        w.fecha();
    }
    {
        // Index 6 is the column after Obse. The rows below give no value for it, so leaving it in
        // would shift the date and the amount.
        campos.removeAt(6); // no Cons
        EscritorDbf w(ficheiro(pasta, u"VqBc04"_qs), campos, kActualizacao);
        const qint64 n = std::max<qint64>(5, nBanco / 10);
        for (qint64 i = 0; i < n; ++i) {
            // One draw decides code, side and description together; separate draws could join a
            // received cheque with the text of an issued one.
            const bool recebido = s.chance(0.6);
            // These are spread over the last quarter of 2025: 91 days lead from 1 October to 31
            // December, and i * 91 / n stays below 91.
            w << kBancos[s.entre(0, int(kBancos.size()) - 1)].codigo << QString::number(i + 1)
              << (recebido ? u"DP"_qs : u"CH"_qs) << (recebido ? u"D"_qs : u"C"_qs)
              << (recebido ? u"Cheque Pré-datado Recebido"_qs : u"Cheque Pré-datado Emitido"_qs)
              << u"Cheque nº "_qs + s.digitos(8) << QDate(2025, 10, 1).addDays(i * 91 / n) << arred(s.real(100, 5000));
            w.regista();
        }
        w.fecha();
    }
    {
        QList<CampoDbf> c = {campoTexto(u"Codi"_qs, 3), campoTexto(u"Num1"_qs, 10), campoTexto(u"Num3"_qs, 4),
                             campoTexto(u"Num2"_qs, 4), campoTexto(u"Tipo"_qs, 1), campoTexto(u"Desc"_qs, 40),
                             campoData(u"Data"_qs), campoNumero(u"Valo"_qs, 12, 2)};
        for (int k = 1; k <= 4; ++k)
            c.append(campoNumero(QStringLiteral("Mer%1").arg(k), 12, 2));
        for (int k = 1; k <= 4; ++k)
            c.append(campoNumero(QStringLiteral("Iva%1").arg(k), 12, 2));
        EscritorDbf w(ficheiro(pasta, u"VqCx03"_qs), c, kActualizacao);
        const qint64 n = std::max<qint64>(20, m_t.linhas / 25);
        const int dias = int(kInicio.daysTo(kFim));
        for (qint64 i = 0; i < n; ++i) {
            // Values 0 to 4 are sales (half), 5 and 6 other money in, and 7 to 9 money out.
            // `entrada` is true for the sales as well, which is why the conditions below test
            // `venda` first.
            const int k = s.entre(0, 9);
            const bool venda = k < 5, entrada = k < 7;
            const double base = arred(s.real(5, 400));
            // Sales carry 23% VAT in the fourth slot: a base of 100 writes a total of 123, 100 in
            // Mer4 and 23 in Iva4. Other movements have their whole amount in Valo and zeros in
            // the eight slots.
            const double iva = venda ? arred(base * 0.23) : 0.0;
            w << kCaixas[s.entre(0, 1)].codigo << QString::number(i + 1)
              << (venda ? u"9043"_qs : entrada ? u"9041"_qs : u"9042"_qs)
              << (venda ? u"VC"_qs : entrada ? u"EN"_qs : u"SA"_qs) << (entrada ? u"D"_qs : u"C"_qs)
              << (venda ? u"Venda ao Balcão"_qs : entrada ? u"Entrada de Caixa"_qs : u"Saída de Caixa"_qs)
              << kInicio.addDays(i * dias / n) << arred(base + iva) << 0.0 << 0.0 << 0.0 << (venda ? base : 0.0) << 0.0
              << 0.0 << 0.0 << iva;
            w.regista();
        }
        w.fecha();
    }
}

// ---- Documents and their product lines ---------------------------------------------------

struct Documento {
    // Gathers a document while its lines are being made, since its totals are known only after the
    // last line.
    QString codi, num3, num2, tipo, num1, desc, ncon, obse, docp;
    QDate data, venc;
    // Slot 0 is class 1. Receipts and payments leave these at zero and set the total directly.
    double mer[4] = {0, 0, 0, 0};
    double iva[4] = {0, 0, 0, 0};
    double valo = 0, pago = 0;

    // Adds a line to the slot of its class and recomputes the total. `classe` must be between 1
    // and 4, as it indexes the arrays.
    void soma(int classe, double valor, double taxa)
    {
        mer[classe - 1] = arred(mer[classe - 1] + valor);
        // VAT is rounded line by line before it is added. Lines of 100.00 and 10.10 at 23% give
        // 23.00 and 2.32: the slot ends at 25.32, the value at 110.10 and the total at 135.42.
        iva[classe - 1] = arred(iva[classe - 1] + arred(valor * taxa / 100.0));
        valo = arred(mer[0] + mer[1] + mer[2] + mer[3] + iva[0] + iva[1] + iva[2] + iva[3]);
    }
};

// A row of VqPr03. A field left untouched is written as empty text or zero, so each kind of
// document sets only what it has: a client or a supplier, a salesman, a discount.
struct Linha {
    QString clie, forn, num1, num2, num3, tipo, codi, nome, unid, vend, depa, desc;
    QDate data;
    int tpro = 1;
    double puni = 0, valo = 0, quan = 0, desc1 = 0, iva = 0, cmed = 0;
    // Handed on as the deletion mark of the row. It does not touch any total; the caller has to
    // leave the line out of its sums.
    bool apagada = false;
};

// The files of documents and lines, open together while the movements are
// written, so that each document and its lines are written side by side.
class Movimentos {
public:
    // Opening is done entirely in the initialiser list, so the seven files exist with their
    // headers once the object does.
    explicit Movimentos(const QString& pasta)
        : cl03(ficheiro(pasta, u"VqCl03"_qs), camposDocumento(true), kActualizacao),
          fr03(ficheiro(pasta, u"VqFr03"_qs), camposDocumento(false), kActualizacao),
          pr03(ficheiro(pasta, u"VqPr03"_qs), camposLinhas(), kActualizacao),
          cl04(ficheiro(pasta, u"VqCl04"_qs), camposAtribuicao(true), kActualizacao),
          fr04(ficheiro(pasta, u"VqFr04"_qs), camposAtribuicao(false), kActualizacao),
          pr10(ficheiro(pasta, u"VqPr10"_qs),
               {campoTexto(u"Codi"_qs, 10), campoTexto(u"Num1"_qs, 10), campoTexto(u"Num2"_qs, 4),
                campoTexto(u"Num3"_qs, 4), campoTexto(u"Desc"_qs, 40), campoData(u"Data"_qs),
                campoNumero(u"Valo"_qs, 12, 2)},
               kActualizacao),
          pr11(ficheiro(pasta, u"VqPr11"_qs), camposObras(), kActualizacao)
    {
    }

    // Static because it is called from the constructor's initialiser list, while the members are
    // still being made.
    static QList<CampoDbf> camposObras()
    {
        QList<CampoDbf> c = {campoTexto(u"Num1"_qs, 10), campoTexto(u"Codi"_qs, 10), campoTexto(u"Nome"_qs, 40)};
        for (int k = 1; k <= 7; ++k)
            c.append(campoTexto(QStringLiteral("Msg%1").arg(k), 50));
        c += {campoTexto(u"Num2"_qs, 4), campoTexto(u"Desc"_qs, 40), campoTexto(u"Num1F"_qs, 10),
              campoData(u"Data"_qs), campoNumero(u"Status"_qs, 1)};
        return c;
    }

    void linha(const Linha& l)
    {
        // The fixed zeros are the second and third discounts and Desp, which no movement uses but
        // which need their value for the row to be complete.
        pr03 << l.clie << l.forn << l.num1 << l.num2 << l.num3 << l.tipo << l.codi << l.nome << l.unid << l.vend << l.depa
             << l.desc << l.data << l.tpro << l.puni << l.valo << l.quan << l.desc1 << 0.0 << 0.0 << l.iva << 0.0 << l.cmed;
        pr03.regista(l.apagada);
    }

    // The document's lines may be written before it, as the loop below does: they go to another
    // file, and the totals must be final when this is called.
    void documentoCliente(const Documento& d)
    {
        cl03 << d.codi << d.num3 << d.num2 << d.tipo << d.num1 << d.desc << d.ncon << d.obse << d.docp << d.data << d.venc;
        escreveValores(cl03, d);
    }

    // Num3 and DocP of the structure are ignored, since the supplier layout lacks those columns.
    void documentoFornecedor(const Documento& d)
    {
        fr03 << d.codi << d.num2 << d.tipo << d.num1 << d.desc << d.ncon << d.obse << d.data << d.venc;
        escreveValores(fr03, d);
    }

    // Finishes a row whose fields up to the due date are already written: four values, four VAT
    // amounts, total and amount paid, then the end of the row. Static, so that the other creditors
    // can use it with their own file.
    static void escreveValores(EscritorDbf& w, const Documento& d)
    {
        for (double v : d.mer)
            w << v;
        for (double v : d.iva)
            w << v;
        w << d.valo << d.pago;
        w.regista();
    }

    // Numbers each series separately. A key not seen before starts from the zero the hash creates,
    // so the first number is "1".
    QString proximo(const QString& serie) { return QString::number(++m_series[serie]); }
    // Gives 0 for a series without documents yet, and unlike proximo it does not create the
    // series.
    int ultimo(const QString& serie) const { return m_series.value(serie); }

    // Must be called at the end of the movements, for write errors to surface as exceptions.
    void fecha()
    {
        for (EscritorDbf* w : {&cl03, &fr03, &pr03, &cl04, &fr04, &pr10, &pr11})
            w->fecha();
    }

    // Public because escreveMovimentos writes the settlement, delivery-note and work-order rows
    // straight into them. Members are initialised in this order, whatever the order of the
    // initialiser list, so the two are kept the same.
    EscritorDbf cl03, fr03, pr03, cl04, fr04, pr10, pr11;

private:
    QHash<QString, int> m_series;
};

void Empresa::escreveMovimentos(const QString& pasta)
{
    // Fills the seven files in one pass over the two years. Each turn of the loop makes one
    // operation with up to eight product lines, and the operations are spread by chance over five
    // kinds.
    Movimentos m(pasta);
    Sorte s(5);
    const qint64 total = m_t.linhas;
    const int dias = int(kInicio.daysTo(kFim));
    // Counts product lines, not documents. It drives both the date and the end of the loop, so
    // each branch has to add exactly the lines it wrote.
    qint64 feitas = 0;

    // The faults planted among the lines, each in the first client document
    // after its share of the lines is written.
    bool faltaProdutoInexistente = true, faltaLinhaApagada = true, faltaClienteInexistente = true;

    // Goods sold by weight, length, area or volume get fractions with two decimals; the rest,
    // services among them, whole numbers from 1 to 12.
    const auto quantidade = [&](const Produto& p) {
        if (p.unidade == u"KG"_qs || p.unidade == u"MT"_qs || p.unidade == u"M2"_qs || p.unidade == u"LT"_qs)
            return arred(s.real(0.5, 40.0), 2);
        return double(s.entre(1, 12));
    };
    // A sale line of `p` (client documents, delivery notes, work orders).
    const auto linhaVenda = [&](const Produto& p, const QString& tipo, const QDate& data) {
        // The caller still has to fill in party, numbers and description. Price, discount, value,
        // rate, cost and warehouse are settled here.
        Linha l;
        l.tipo = tipo;
        l.codi = p.codigo;
        l.nome = p.nome;
        l.unid = p.unidade;
        l.data = data;
        l.quan = quantidade(p);
        l.puni = p.venda;
        // About 15% of the lines have a discount, of 5, 10 or 15%.
        l.desc1 = s.chance(0.15) ? double(s.entre(1, 3) * 5) : 0.0;
        // Ten units at 12.50 with 10% off give 112.50; VAT is not included.
        l.valo = arred(l.puni * l.quan * (1.0 - l.desc1 / 100.0));
        // Sales use the mainland rates whatever the client's address, so class 4 is charged at 23.
        // Purchases take the rate from the supplier's market instead.
        l.iva = taxa(u"1"_qs, p.classe);
        l.cmed = p.custo;
        l.depa = s.chance(0.7) ? u"1"_qs : u"2"_qs;
        return l;
    };

    while (feitas < total) {
        const qint64 restam = total - feitas;
        // The date follows the share of lines written, so documents come in date order. The
        // product is computed in 64 bits: the largest size accepted, 2 to the power 40, times 730
        // still fits.
        const QDate data = kInicio.addDays(feitas * dias / total);
        const double fraccao = double(feitas) / double(total);
        // True while a fault is due but not yet planted. It forces a client document on this turn,
        // whatever kind chance would have given.
        const bool planta = (faltaProdutoInexistente && fraccao >= 0.25) || (faltaLinhaApagada && fraccao >= 0.5)
                            || (faltaClienteInexistente && fraccao >= 0.75);
        // Never more than the lines still missing, so that VqPr03 ends with exactly the number
        // asked for.
        int n = int(std::min<qint64>(s.entre(1, 8), restam));
        // Read as a percentage by the tests below: 58 client documents, 15 supplier documents, 8
        // delivery notes, 6 work orders and 13 internal stock movements in a hundred.
        const int genero = planta ? 0 : s.entre(0, 99);

        if (genero < 58) {
            // A client document with lines: invoice, cash sale or credit note.
            int k = s.entre(0, 9); // 0 to 6 invoice, 7 and 8 cash sale, 9 credit note
            // A pointer, not a reference, because the planted cash sale turns it to the invented
            // client. That one is declared in the same block and so lives as long as the pointer
            // is used.
            const Cliente* c = &clienteAoAcaso(s);
            Cliente inexistente;
            bool produtoInexistente = false, linhaApagada = false;
            if (planta) {
                // The first two faults go into invoices, the third into a cash sale.
                k = 0;
                // The faults are tested in the order of their thresholds, and the flag is cleared
                // before the document is written, so each is planted once.
                if (faltaProdutoInexistente && fraccao >= 0.25) {
                    faltaProdutoInexistente = false;
                    produtoInexistente = true;
                } else if (faltaLinhaApagada && fraccao >= 0.5) {
                    faltaLinhaApagada = false;
                    linhaApagada = true;
                } else {
                    faltaClienteInexistente = false;
                    // Has zero days of term and no card movements. It is never added to
                    // m_clientes, so neither VqCl01 nor the balances know it.
                    inexistente = {kClienteInexistente, u"Cliente sem Ficha"_qs, u"999999990"_qs, 0, {}};
                    c = &inexistente;
                    k = 7;
                }
                // The planted line is the last one; a second line guarantees that the invoice
                // still has an ordinary line besides it.
                n = std::max(n, 2);
            }
            const bool credito = k == 9;
            const bool dinheiro = k == 7 || k == 8;
            Documento d;
            d.codi = c->codigo;
            d.num3 = credito ? u"9002"_qs : dinheiro ? u"9004"_qs : u"9001"_qs;
            d.num2 = credito ? u"NC"_qs : dinheiro ? u"VD"_qs : u"FT"_qs;
            d.tipo = credito ? u"C"_qs : u"D"_qs;
            // Counted by type, so invoices, cash sales, credit notes, receipts and debit notes
            // each have a sequence from 1.
            d.num1 = m.proximo(d.num2);
            d.desc = credito ? u"Nota de Crédito"_qs : dinheiro ? u"Venda a Dinheiro"_qs : u"Factura"_qs;
            d.ncon = c->nif;
            d.obse = s.chance(0.1) ? u"Entregar na obra"_qs : QString();
            d.docp = u"SIM"_qs;
            d.data = data;
            // A credit note has no due date, and the invalid QDate is written blank; a cash sale
            // falls due the same day and an invoice after the client's term.
            d.venc = credito ? QDate() : data.addDays(dinheiro ? 0 : c->prazo);
            // Drawn once, outside the loop, so that the lines of one document share the salesman.
            const QString vendedor = kVendedores[s.entre(0, int(kVendedores.size()) - 1)].codigo;
            for (int i = 0; i < n; ++i) {
                const Produto& p = produtoAoAcaso(s);
                Linha l = linhaVenda(p, d.tipo, data);
                l.clie = d.codi;
                l.num1 = d.num1;
                l.num2 = d.num2;
                l.num3 = d.num3;
                l.vend = vendedor;
                l.desc = d.desc;
                // Only code and name are replaced. Price, quantity and class remain those of the
                // real product drawn, so the invoice's totals still match its lines.
                if (produtoInexistente && i == n - 1) {
                    l.codi = kProdutoInexistente;
                    l.nome = u"Artigo sem Ficha"_qs;
                } else if (s.chance(0.01)) {
                    l.tpro = 2; // a miscellaneous article, described on the line itself
                    l.nome = u"Artigo Diverso - "_qs + p.nome;
                }
                // The line goes to the file with its values but does not reach `soma`. It still
                // counts in `feitas`, being a row of the file.
                if (linhaApagada && i == n - 1) {
                    l.apagada = true; // removed from the invoice: left out of its totals
                } else {
                    d.soma(p.classe, l.valo, l.iva);
                }
                m.linha(l);
            }
            feitas += n;
            // Final for cash sales and credit notes; for an invoice it is overwritten below if a
            // receipt follows.
            d.pago = dinheiro ? d.valo : 0.0;
            if (!credito && !dinheiro && s.chance(0.65)) {
                // Paid by a receipt, and the receipt settles the invoice.
                const double pago = s.chance(0.85) ? d.valo : arred(d.valo / 2);
                // Set before the invoice is written, since the row cannot be changed afterwards.
                // About 65% of the invoices get a receipt, and of those about 15% are settled only
                // by half.
                d.pago = pago;
                m.documentoCliente(d);
                Documento r;
                r.codi = d.codi;
                r.num3 = u"9003"_qs;
                r.num2 = u"RC"_qs;
                r.tipo = u"C"_qs;
                r.num1 = m.proximo(r.num2);
                r.desc = u"Recibo"_qs;
                r.ncon = d.ncon;
                // From the same day to 15 days after the term, but not beyond the last day of the
                // data.
                r.data = std::min(kFim, data.addDays(s.entre(0, c->prazo + 15)));
                r.venc = r.data;
                // Total and amount paid are the receipt's own; no value goes through `soma`, so
                // its VAT slots stay zero.
                r.valo = pago;
                r.pago = pago;
                m.documentoCliente(r);
                // Ties invoice and receipt: the invoice's number, codes and text come first in
                // each pair. The date is the invoice's and the value what was received.
                m.cl04 << d.codi << d.num1 << r.num1 << d.num2 << r.num2 << d.num3 << r.num3 << d.desc << r.desc << d.data
                       << pago;
                m.cl04.regista();
            } else {
                m.documentoCliente(d);
            }
            // Drawn after about one client document in fifty. It adds nothing to `feitas`, because
            // it has no product lines.
            if (s.chance(0.02)) {
                // Now and then a debit note, which carries no lines.
                Documento nd;
                nd.codi = c->codigo;
                nd.num3 = u"9010"_qs;
                nd.num2 = u"ND"_qs;
                nd.tipo = u"D"_qs;
                nd.num1 = m.proximo(nd.num2);
                nd.desc = u"Nota de Débito"_qs;
                nd.ncon = c->nif;
                nd.obse = u"Juros de mora"_qs;
                nd.data = data;
                nd.venc = data.addDays(30);
                // Interest of 2 to 60 plus 23% VAT, entered in class 4 by hand as there is no
                // product to take the class from.
                nd.soma(4, arred(s.real(2, 60)), 23);
                m.documentoCliente(nd);
            }
        } else if (genero < 73) {
            // A supplier document: invoice (stock in) or credit note (stock out).
            const Fornecedor& f = fornecedorAoAcaso(s);
            const bool credito = s.chance(0.1);
            Documento d;
            d.codi = f.codigo;
            // The supplier layout has no Num3, so the four-digit code is put in Num2 here; the
            // lines do have both columns and carry "FR" and this code.
            d.num2 = credito ? u"9022"_qs : u"9021"_qs;
            // An invoice credits the supplier while its lines bring stock in, so document and
            // lines have opposite letters: "C" here and "D" on the lines, reversed for a credit
            // note.
            d.tipo = credito ? u"D"_qs : u"C"_qs;
            // Numbers start at 1001 and are counted by code, so invoices and credit notes can have
            // the same number.
            d.num1 = QString::number(1000 + m.proximo(d.num2).toInt());
            d.desc = credito ? u"Nota de Crédito de Fornecedor"_qs : u"Factura de Fornecedor"_qs;
            d.ncon = f.nif;
            d.data = data;
            d.venc = data.addDays(30);
            for (int i = 0; i < n; ++i) {
                const Produto& p = produtoDe(s, f);
                Linha l;
                l.forn = f.codigo;
                l.num1 = d.num1;
                l.num2 = u"FR"_qs;
                l.num3 = d.num2;
                l.tipo = credito ? u"C"_qs : u"D"_qs;
                l.codi = p.codigo;
                l.nome = p.nome;
                l.unid = p.unidade;
                l.depa = u"1"_qs;
                l.desc = d.desc;
                l.data = data;
                // Purchases are five times the size of a sale: 1 to 12 units become 5 to 60.
                l.quan = quantidade(p) * 5;
                l.puni = p.compra;
                l.valo = arred(l.puni * l.quan);
                // The same product may carry 23% from a mainland supplier, 18% from a local one
                // and 0 from one abroad.
                l.iva = taxa(f.mercado, p.classe);
                l.cmed = p.custo;
                d.soma(p.classe, l.valo, l.iva);
                m.linha(l);
            }
            feitas += n;
            // About 60% of the supplier invoices are paid, in full and 5 to 45 days later; a
            // credit note gets no payment.
            if (!credito && s.chance(0.6)) {
                d.pago = d.valo;
                m.documentoFornecedor(d);
                Documento pg;
                pg.codi = f.codigo;
                pg.num2 = u"9023"_qs;
                pg.tipo = u"D"_qs;
                pg.num1 = m.proximo(pg.num2);
                pg.desc = u"Pagamento a Fornecedor"_qs;
                pg.ncon = f.nif;
                pg.data = std::min(kFim, data.addDays(s.entre(5, 45)));
                pg.venc = pg.data;
                pg.valo = d.valo;
                pg.pago = d.valo;
                m.documentoFornecedor(pg);
                // As with clients, the settled invoice takes the first place of each pair and the
                // payment the second.
                m.fr04 << f.codigo << d.num1 << pg.num1 << d.num2 << pg.num2 << d.desc << pg.desc << d.data << d.valo;
                m.fr04.regista();
            } else {
                m.documentoFornecedor(d);
            }
        } else if (genero < 81) {
            // A delivery note to a client, or the return of one.
            const Cliente& c = clienteAoAcaso(s);
            const bool devolucao = s.chance(0.15);
            const QString num3 = devolucao ? u"9009"_qs : u"9005"_qs;
            // Deliveries and returns are numbered apart, by their four-digit code.
            const QString num1 = m.proximo(num3);
            const QString desc = devolucao ? u"Devolução de Guia de Remessa"_qs : u"Guia de Remessa"_qs;
            double valor = 0;
            for (int i = 0; i < n; ++i) {
                // Goods leave with "C" and come back with "D".
                Linha l = linhaVenda(produtoAoAcaso(s), devolucao ? u"D"_qs : u"C"_qs, data);
                l.clie = c.codigo;
                l.num1 = num1;
                l.num2 = u"GR"_qs;
                l.num3 = num3;
                l.desc = desc;
                valor += l.valo;
                m.linha(l);
            }
            feitas += n;
            // One row for the whole note, written after its lines because the value is their sum,
            // without VAT; the last rounding removes what adding doubles leaves behind.
            m.pr10 << c.codigo << num1 << u"GR"_qs << num3 << desc << data << arred(valor);
            m.pr10.regista();
        } else if (genero < 87) {
            // A work order and the material issued to it.
            const Cliente& c = clienteAoAcaso(s);
            const QString num1 = m.proximo(u"OB"_qs);
            // Work orders from September 2025 on stay open, as does about 30% of the earlier ones.
            const bool encerrada = data < QDate(2025, 9, 1) && s.chance(0.7);
            // Only a closed order can have been invoiced; for an open one the second draw is not
            // made.
            const bool facturada = encerrada && s.chance(0.5);
            // Names the latest client invoice written so far, or 1 when there is none yet. Invoice
            // 1 is sure to exist in the end, since two of the planted faults are put into
            // invoices. Status is 9 for a closed order and 0 for an open one.
            m.pr11 << num1 << c.codigo << c.nome << s.um(kObras)
                   << (s.chance(0.5) ? u"Orçamento aceite pelo cliente"_qs : QString())
                   << (s.chance(0.2) ? u"Material levantado no armazém"_qs : QString()) << QString() << QString()
                   << QString() << QString() << u"OB"_qs << u"Obra nº "_qs + num1
                   << (facturada ? QString::number(std::max(1, m.ultimo(u"FT"_qs))) : QString()) << data
                   << (encerrada ? 9 : 0);
            m.pr11.regista();
            for (int i = 0; i < n; ++i) {
                // The material goes out over successive days, one line a day, within the two
                // years.
                Linha l = linhaVenda(produtoAoAcaso(s), u"C"_qs, std::min(kFim, data.addDays(i)));
                if (s.chance(0.05))
                    l.quan = -l.quan; // material brought back from the works
                // Computed again after the sign may have changed, so that value and quantity
                // agree: -4 units at 12.50 give -50.00.
                l.valo = arred(l.puni * l.quan);
                l.clie = c.codigo;
                l.num1 = num1;
                l.num2 = u"OB"_qs;
                l.num3 = u"9006"_qs;
                l.desc = u"Material para Obra"_qs;
                m.linha(l);
            }
            feitas += n;
        } else {
            // Stock movements of no client or supplier.
            struct Genero {
                // Describes a kind of stock movement; `tipo` is left empty where the direction is
                // settled line by line or by chance.
                QString num3, num2, tipo, desc;
            };
            const QList<Genero> generos = {
                {u"9012"_qs, u"GE"_qs, u"D"_qs, u"Guia de Entrada"_qs},
                {u"9013"_qs, u"DF"_qs, u"C"_qs, u"Devolução a Fornecedor"_qs},
                {u"9030"_qs, u"TF"_qs, QString(), u"Transferência entre Armazéns"_qs},
                {u"9031"_qs, u"RT"_qs, QString(), u"Regularização de Stock"_qs},
                {u"9032"_qs, u"DT"_qs, u"C"_qs, u"Quebras e Deteriorações"_qs},
                {u"9033"_qs, u"LD"_qs, u"D"_qs, u"Lançamento Directo"_qs},
                {u"9034"_qs, u"NP"_qs, u"D"_qs, u"Nota de Produção"_qs},
                {u"9035"_qs, u"01"_qs, u"D"_qs, u"Inventário"_qs}};
            // A copy, because the direction may be filled in below.
            Genero g = s.um(generos);
            // A transfer needs two lines. When only one was drawn or is left to write, the direct
            // entry at index 5 takes its place, so that entry must keep its position in the list.
            if (g.num2 == u"TF"_qs && n < 2)
                g = generos[5];
            // An adjustment goes either way, one direction for the whole document.
            if (g.num2 == u"RT"_qs)
                g.tipo = s.chance(0.5) ? u"D"_qs : u"C"_qs;
            const bool transferencia = g.num2 == u"TF"_qs;
            // An odd number drops to the even one below: 7 lines become 6, three pairs. `n` is at
            // least 2 here, so the loop still advances.
            if (transferencia)
                n -= n % 2; // lines in pairs: out of one warehouse, into another
            const QString num1 = m.proximo(g.num3);
            // Declared outside the loop so that the second line of a pair still finds the product,
            // quantity and value of the first.
            Linha l;
            for (int i = 0; i < n; ++i) {
                if (transferencia && i % 2 == 1) {
                    // the product and quantity of the line before enter warehouse 2
                    l.tipo = u"D"_qs;
                    l.depa = u"2"_qs;
                } else {
                    const Produto& p = produtoAoAcaso(s);
                    // Starts from an empty line, so nothing of the previous product or of the
                    // other warehouse is left over.
                    l = Linha();
                    l.num1 = num1;
                    l.num2 = g.num2;
                    l.num3 = g.num3;
                    l.tipo = transferencia ? u"C"_qs : g.tipo;
                    l.codi = p.codigo;
                    l.nome = p.nome;
                    l.unid = p.unidade;
                    l.depa = u"1"_qs;
                    l.desc = g.desc;
                    l.data = data;
                    l.quan = quantidade(p);
                    // Internal movements are valued at cost, not at a purchase or selling price,
                    // and carry no VAT.
                    l.puni = p.custo;
                    l.valo = arred(l.puni * l.quan);
                    l.cmed = p.custo;
                }
                m.linha(l);
            }
            feitas += n;
        }
    }
    m.fecha();
}

void Empresa::escreveOutrosCredores(const QString& pasta)
{
    // Uses the suppliers' layouts for documents and settlements, but numbers its own rows:
    // expenses and payments have separate counters.
    EscritorDbf docs(ficheiro(pasta, u"VqOc03"_qs), camposDocumento(false), kActualizacao);
    EscritorDbf atrib(ficheiro(pasta, u"VqOc04"_qs), camposAtribuicao(false), kActualizacao);
    Sorte s(6);
    const qint64 n = std::max<qint64>(10, m_t.linhas / 100);
    const int dias = int(kInicio.daysTo(kFim));
    int despesas = 0, pagamentos = 0;
    for (qint64 i = 0; i < n; ++i) {
        const Fornecedor& f = m_outrosCredores[s.entre(0, int(m_outrosCredores.size()) - 1)];
        Documento d;
        d.codi = f.codigo;
        d.num2 = u"9031"_qs;
        d.tipo = u"C"_qs;
        d.num1 = QString::number(++despesas);
        d.desc = u"Despesa"_qs;
        d.ncon = f.nif;
        // Keeps what precedes the dash, as "Senhorio"; a name without a dash is kept whole.
        d.obse = f.nome.section(u" - "_qs, 0, 0);
        d.data = kInicio.addDays(i * dias / n);
        d.venc = d.data.addDays(15);
        // An expense has no product, so class 4 and 23% are given directly.
        d.soma(4, arred(s.real(20, 900)), 23);
        const bool pago = s.chance(0.7);
        d.pago = pago ? d.valo : 0.0;
        // The chain fills the fields up to the due date and returns the writer itself, which
        // escreveValores then completes and ends. The argument is evaluated before the call, so
        // the order of the fields holds.
        Movimentos::escreveValores(docs << d.codi << d.num2 << d.tipo << d.num1 << d.desc << d.ncon << d.obse << d.data
                                        << d.venc,
                                   d);
        if (pago) {
            Documento p;
            p.num1 = QString::number(++pagamentos);
            p.data = std::min(kFim, d.data.addDays(s.entre(0, 20)));
            // Payments are for the full amount, tax included, with the VAT slots left at zero.
            p.valo = p.pago = d.valo;
            Movimentos::escreveValores(docs << f.codigo << u"9033"_qs << u"D"_qs << p.num1 << u"Pagamento"_qs << f.nif
                                            << QString() << p.data << p.data,
                                       p);
            atrib << f.codigo << d.num1 << p.num1 << d.num2 << u"9033"_qs << d.desc << u"Pagamento"_qs << d.data << d.valo;
            atrib.regista();
        }
    }
    docs.fecha();
    atrib.fecha();
}

void Empresa::escreveEncomendas(const QString& pasta)
{
    EscritorDbf w(ficheiro(pasta, u"VqPr16"_qs),
                  {campoTexto(u"Num3"_qs, 4), campoTexto(u"Forn"_qs, 10), campoTexto(u"Num1"_qs, 10),
                   campoTexto(u"Codi"_qs, 15), campoTexto(u"Depa"_qs, 3), campoTexto(u"Nome"_qs, 40),
                   campoData(u"Data"_qs), campoNumero(u"Quan"_qs, 12, 3), campoNumero(u"QSat"_qs, 12, 3)},
                  kActualizacao);
    Sorte s(7);
    // Number of orders, not of rows: each order has one to five lines under the same number.
    const qint64 n = std::max<qint64>(5, m_t.linhas / 200);
    const int dias = int(kInicio.daysTo(kFim));
    for (qint64 i = 0; i < n; ++i) {
        const Fornecedor& f = fornecedorAoAcaso(s);
        const QDate data = kInicio.addDays(i * dias / n);
        for (int k = s.entre(1, 5); k > 0; --k) {
            const Produto& p = produtoDe(s, f);
            const double quan = double(s.entre(2, 20) * 5);
            // Open lines (nothing or part delivered) and lines already delivered in full.
            const int estado = s.entre(0, 2);
            // The last value is the quantity delivered: nothing, half in whole units, or all. Of
            // 25 ordered, half is 12, and the smallest order, 10, gives 5, so a part delivery is
            // never zero.
            w << u"9026"_qs << f.codigo << QString::number(i + 1) << p.codigo << u"1"_qs << p.nome << data << quan
              << (estado == 0 ? 0.0 : estado == 1 ? double(int(quan / 2)) : quan);
            w.regista();
        }
    }
    w.fecha();
}

void Empresa::escrevePontos(const QString& pasta)
{
    EscritorDbf w(ficheiro(pasta, u"VqGi05"_qs),
                  {campoTexto(u"Cartao"_qs, 10), campoData(u"Data"_qs), campoNumero(u"Pont"_qs, 8),
                   campoNumero(u"Valo"_qs, 12, 2)},
                  kActualizacao);
    Sorte s(8);
    for (const Cliente& c : m_clientes)
        for (int pontos : c.pontos) {
            // The card number is the client's code, which holds for every client that has
            // movements. The date may fall on any day of the two years, and the value is twice the
            // points: 50 points write 100.00.
            w << c.codigo << kInicio.addDays(s.entre(0, int(kInicio.daysTo(kFim)))) << pontos << double(pontos * 2);
            w.regista();
        }
    w.fecha();
}

// Two yearly rows of one code: 2024, and 2025 opening with what 2024 closed with.
void escreveAnos(EscritorDbf& w, Sorte& s, const QStringList& chave, double escala, int casas)
{
    // The opening of 2024 lies between minus one and three times the scale, so about three in four
    // begin on the debit side.
    double saldo = arred(s.real(-escala, 3 * escala), casas);
    for (int ano : {2024, 2025}) {
        // The key comes first, one value or two depending on the file, and has to match the fields
        // before Ano in camposSaldos.
        for (const QString& k : chave)
            w << k;
        w << QString::number(ano);
        double debito[13], credito[13];
        // Only one side has the opening amount, without a sign: 350 goes to DEBI0, and -120 to
        // CRED0 as 120.
        debito[0] = saldo > 0 ? saldo : 0.0;
        credito[0] = saldo < 0 ? -saldo : 0.0;
        for (int m = 1; m <= 12; ++m) {
            debito[m] = s.chance(0.5) ? arred(s.real(0, escala), casas) : 0.0;
            credito[m] = s.chance(0.5) ? arred(s.real(0, escala * 0.9), casas) : 0.0;
        }
        // Recomputed from the written columns, opening included. An opening of 500, debits of 300
        // and credits of 450 close at 350, and the next turn opens 2025 with it.
        saldo = 0;
        for (int m = 0; m <= 12; ++m) {
            w << debito[m];
            saldo += debito[m];
        }
        for (int m = 0; m <= 12; ++m) {
            w << credito[m];
            saldo -= credito[m];
        }
        // Brought back to the decimals of the field, so that the opening of the next year equals
        // the sum of the rounded figures of this one.
        saldo = arred(saldo, casas);
        w.regista();
    }
}

void Empresa::escreveSaldos(const QString& pasta)
{
    Sorte s(9);
    // Takes any list whose elements have a `codigo`, which lets masters and code tables feed the
    // same loop.
    const auto codigos = [](const auto& lista) {
        QStringList c;
        for (const auto& x : lista)
            c.append(x.codigo);
        return c;
    };
    // The scale sets the size of the monthly amounts: up to 800 for a client, up to 20000 for a
    // bank.
    const struct {
        QString nome;
        QStringList codigos;
        double escala;
    } ficheiros[] = {{u"VqCl02"_qs, codigos(m_clientes), 800},     {u"VqFr02"_qs, codigos(m_fornecedores), 3000},
                     {u"VqOc02"_qs, codigos(m_outrosCredores), 400}, {u"VqCx02"_qs, codigos(kCaixas), 2000},
                     {u"VqBc02"_qs, codigos(kBancos), 20000}};
    for (const auto& f : ficheiros) {
        EscritorDbf w(ficheiro(pasta, f.nome), camposSaldos(false), kActualizacao);
        for (const QString& c : f.codigos)
            escreveAnos(w, s, {c}, f.escala, 2);
        w.fecha();
    }
    EscritorDbf w(ficheiro(pasta, u"VqPr02"_qs), camposSaldos(true), kActualizacao);
    for (int i = 0; i < m_produtos.size(); ++i) {
        // Warehouse 1 holds every product; the first, fourth, seventh and so on also have rows for
        // warehouse 2, with smaller quantities. The three decimals match the layout for products.
        escreveAnos(w, s, {m_produtos[i].codigo, u"1"_qs}, 40, 3);
        if (i % 3 == 0)
            escreveAnos(w, s, {m_produtos[i].codigo, u"2"_qs}, 10, 3);
    }
    w.fecha();
}

void Empresa::poeCartoesEmitidos(const QString& servidor, const QString& nome) const
{
    // The database and its PontosCartoes table have to exist by now, so this runs after
    // criaDestino.
    Ligacao lig;
    lig.abre(servidor, nome, QStringLiteral("sa"), QString());
    // Declared after the connection and therefore destroyed before it.
    Lote lote(lig);
    for (const Cliente& c : m_clientes) {
        if (!c.cartaoEmitido)
            continue;
        // The client code is filled with zeros to ten places while the card number stays as
        // printed: "00009" gives client "0000000009" and card "00009". With a different padding
        // the record would not belong to the converted client.
        lig.executa(QStringLiteral("INSERT INTO PontosCartoes (Cliente,NumCartao) VALUES (?,?)"),
                    {c.codigo.rightJustified(10, u'0'), c.codigo});
        lote.linha();
    }
}

void Empresa::escreveTudo(const QString& pasta)
{
    // An existing directory counts as success, and files of the same names in it are overwritten.
    if (!QDir().mkpath(pasta))
        throw ErroDbf(QStringLiteral("Não foi possível criar o directório %1").arg(pasta));
    // The writers share only the masters, which they do not change, so their order does not affect
    // the content of the files.
    escreveTabelas(pasta);
    escreveClientes(pasta);
    escreveFornecedores(pasta);
    escreveProdutos(pasta);
    escreveTesouraria(pasta);
    escreveMovimentos(pasta);
    escreveOutrosCredores(pasta);
    escreveEncomendas(pasta);
    escrevePontos(pasta);
    escreveSaldos(pasta);
}

// ---- Command line ---------------------------------------------------------------------

QString ajuda()
{
    // Each arg() replaces the lowest place marker left, so the values follow the numbers of the
    // markers and not their place in the text: first the three defaults, then the three minimums.
    return QStringLiteral(R"(Empresa de demonstração do conversor: ficheiros DBF de uma empresa fictícia,
uma base de dados destino vazia e as definições da janela.

Utilização:
  conversor-demo --dbf DIR [tamanhos]
      escreve em DIR os 35 ficheiros DBF conhecidos (VqCl01.dbf, ..., VqTb13.dbf)
  conversor-demo --destino SERVIDOR NOME
      cria a base de dados destino NOME, vazia, com a sua linha ParamGeral e
      os tipos de movimento dos saldos iniciais que ela indica
      (SERVIDOR "sqlite:DIR" é o motor embebido: o ficheiro DIR/NOME.sqlite)
  conversor-demo --tudo DIR [tamanhos]
      DIR/dbf com os ficheiros DBF e DIR/servidor/Demo.sqlite como destino,
      que já tem os cartões de pontos de metade dos clientes com cartão;
      mostra o que escrever na janela
  conversor-demo --definicoes SERVIDOR DIRDBF
      grava as definições da janela: servidor, login "sa" e directório DBF

Tamanhos (os mesmos tamanhos dão sempre os mesmos ficheiros):
  --clientes N   clientes distintos em VqCl01 (%1 por omissão, mínimo %4);
                 o ficheiro tem N + 2 registos (um repetido e um apagado)
  --produtos N   registos de VqPr01 (%2 por omissão, mínimo %5)
  --linhas N     registos de VqPr03, linhas de movimentos de produtos
                 (%3 por omissão, mínimo %6); documentos, guias, obras e
                 movimentos de bancos e caixas crescem com elas

Dados: dois anos (2024 e 2025) de uma empresa de ferragens dos Açores;
documentos com as suas linhas, códigos que existem nas fichas e tabelas,
saldos anuais com o Ano, nomes com acentos (CP850) e apóstrofos.

Inconsistências deixadas de propósito, para o relatório da conversão:
  1. VqCl01: o último registo repete o código do cliente 2 (cliente repetido)
  2. VqPr03: uma linha de uma factura com o produto INEXISTENTE, que VqPr01 não tem
  3. VqCl03: uma venda a dinheiro ao cliente X999, que VqCl01 não tem
  4. VqPr01: um produto cujo fornecedor X777 não existe em VqFr01
  5. VqPr01: um produto com a classe de IVA 5 (as classes são de 1 a 4)
  6. VqBc03: um movimento de banco com a data 30/02/2025, que não existe
  7. registos marcados como apagados: em VqCl01 uma cópia antiga do cliente 3,
     em VqPr03 uma linha a mais de uma factura (fora dos totais da factura)
)")
        .arg(Tamanhos().clientes)
        .arg(Tamanhos().produtos)
        .arg(Tamanhos().linhas)
        .arg(kMinClientes)
        .arg(kMinProdutos)
        .arg(kMinLinhas);
}

void escreve(FILE* f, const QString& texto)
{
    // Converted to the encoding of the system, in which the terminal is expected to read it.
    std::fputs(texto.toLocal8Bit().constData(), f);
    std::fflush(f);
}

// Exit code 2 stands for a wrong command line; failures while working give 1.
int erroDeUtilizacao(const QString& texto)
{
    escreve(stderr, QStringLiteral("conversor-demo: %1\nVeja conversor-demo --help.\n").arg(texto));
    return 2;
}

// Writes the DBF files and says how long it took.
double escreveDbf(const QString& pasta, const Tamanhos& t)
{
    QElapsedTimer relogio;
    relogio.start();
    // The time includes building the masters as well as writing the files.
    Empresa(t).escreveTudo(pasta);
    return double(relogio.elapsed()) / 1000.0;
}

void criaDestino(const QString& servidor, const QString& nome)
{
    // Only the embedded engine needs a directory made. The prefix is accepted in any case, and its
    // seven characters are cut off to leave the path.
    if (servidor.startsWith(u"sqlite:"_qs, Qt::CaseInsensitive)) {
        const QString pasta = servidor.mid(7);
        if (!QDir().mkpath(pasta))
            throw ErroDbf(QStringLiteral("Não foi possível criar o directório %1").arg(pasta));
    }
    // Must come first: the connection below opens the database that this creates, and the inserts
    // count on its tables.
    esquema::criaBaseDestino(servidor, nome, QStringLiteral("sa"), QString());
    Ligacao lig;
    lig.abre(servidor, nome, QStringLiteral("sa"), QString());
    // The company's own VAT tables for the rates its documents carry (sales on
    // the mainland, purchases from the Azores) beside those every new target
    // has: without them step 3 would ask the operator for each such line.
    const struct { const char* codigo; const char* descricao; int taxa; const char* compraVenda; } kIva[] = {
        {"25", "Iva 6% Vendas", 6, "V"}, {"26", "Iva 23% Vendas", 23, "V"},
        {"27", "Iva 4% Compras", 4, "C"}, {"28", "Iva 9% Compras", 9, "C"}};
    for (const auto& i : kIva)
        lig.executa(QStringLiteral("INSERT INTO TabIva (Codigo,Descricao,Taxa,Zona,Incluido,CompraVenda,Utilizador,"
                                   "Situacao,Saft_TipoImposto) VALUES (?,?,?,'C',0,?,'00','A','IVA')"),
                    {QString::fromLatin1(i.codigo), QString::fromLatin1(i.descricao), i.taxa,
                     QString::fromLatin1(i.compraVenda)});
    // The target product's own types of opening balances, which its company
    // parameters name: a debit and a credit type of each current account, of
    // the cash and of the banks, and the opening stock with its negative.
    const struct {
        // The name of a ParamGeral column, which receives the code of the type inserted from the
        // same row.
        const char* parametro;
        const char* codigo;
        const char* descricao;
        const char* modulo;
        const char* stk;
        const char* cli;
        const char* forn;
        const char* ban;
        const char* caixa;
    } kSaldos[] = {
        {"TipoSICliD", "SIC+", "Saldo Inicial de Clientes (Débito)", "CL", "NA", "D+", "NA", "NA", "NA"},
        {"TipoSICliC", "SIC-", "Saldo Inicial de Clientes (Crédito)", "CL", "NA", "C+", "NA", "NA", "NA"},
        {"TipoSIForD", "SIF+", "Saldo Inicial de Fornecedores (Débito)", "FO", "NA", "NA", "D+", "NA", "NA"},
        {"TipoSIForC", "SIF-", "Saldo Inicial de Fornecedores (Crédito)", "FO", "NA", "NA", "C+", "NA", "NA"},
        {"TipoSIPro", "SIP+", "Saldo Inicial de Stock", "ST", "E+", "NA", "NA", "NA", "NA"},
        {"TipoSIPro_Neg", "SIP-", "Saldo Inicial de Stock (Negativo)", "ST", "E-", "NA", "NA", "NA", "NA"},
        {"TipoSICaiD", "SIX+", "Saldo Inicial de Caixa (Entrada)", "CA", "NA", "NA", "NA", "NA", "R+"},
        {"TipoSICaiC", "SIX-", "Saldo Inicial de Caixa (Saída)", "CA", "NA", "NA", "NA", "NA", "P+"},
        {"TipoSIBanD", "SIB+", "Saldo Inicial de Bancos (Débito)", "BA", "NA", "NA", "NA", "D+", "NA"},
        {"TipoSIBanC", "SIB-", "Saldo Inicial de Bancos (Crédito)", "BA", "NA", "NA", "NA", "C+", "NA"}};
    // The type is inserted before the parameter names it. Descriptions have accents and are read
    // as UTF-8; codes and flags are plain ASCII, for which Latin-1 gives the same text.
    for (const auto& t : kSaldos) {
        lig.executa(QStringLiteral("INSERT INTO TabTipoMov (Codigo,Descricao,Modulo,AfectaStk,AfectaCli,AfectaFor,"
                                   "AfectaBan,AfectaCaixa,ConfPassa) VALUES (?,?,?,?,?,?,?,?,0)"),
                    {QString::fromLatin1(t.codigo), QString::fromUtf8(t.descricao), QString::fromLatin1(t.modulo),
                     QString::fromLatin1(t.stk), QString::fromLatin1(t.cli), QString::fromLatin1(t.forn),
                     QString::fromLatin1(t.ban), QString::fromLatin1(t.caixa)});
        // A column name cannot be a bound parameter, so it is put into the statement itself; it
        // comes only from the fixed list above. There is no WHERE because the table holds a single
        // row.
        lig.executa(QStringLiteral("UPDATE ParamGeral SET %1=?").arg(QString::fromLatin1(t.parametro)),
                    {QString::fromLatin1(t.codigo)});
    }
    // The product under which movements of unknown products are posted: the
    // window proposes its code, and an operator creates it before step 3.
    lig.executa(QStringLiteral("INSERT INTO Produtos (Codigo,Descricao,ConfPassa) VALUES (?,?,0)"),
                {QStringLiteral("S/Codigo"), QStringLiteral("Produtos não encontrados na conversão")});
}

int corre(const QStringList& argumentos)
{
    // Options and positional arguments may come in any order; which positional arguments are
    // needed is checked after the loop, when the mode is known.
    QString modo;
    QStringList posicionais;
    Tamanhos t;
    bool comTamanhos = false;
    for (int i = 1; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        // Takes effect as soon as it is reached; an error in an earlier argument is reported
        // instead.
        if (a == u"-h"_qs || a == u"--help"_qs) {
            escreve(stdout, ajuda());
            return 0;
        }
        if (a == u"--clientes"_qs || a == u"--produtos"_qs || a == u"--linhas"_qs) {
            // Stays false when the option is the last argument, so a missing value fails the same
            // test as a text that is no number.
            bool ok = false;
            const qint64 v = i + 1 < argumentos.size() ? argumentos[i + 1].toLongLong(&ok) : 0;
            const qint64 minimo = a == u"--clientes"_qs ? kMinClientes : a == u"--produtos"_qs ? kMinProdutos : kMinLinhas;
            // The limit for clients and products fits the int they are kept in. The one for lines,
            // 2 to the power 40, leaves room in 64 bits for the multiplication by days.
            const qint64 maximo = a == u"--linhas"_qs ? qint64(1) << 40 : 10000000;
            if (!ok || v < minimo || v > maximo)
                return erroDeUtilizacao(QStringLiteral("%1 pede um número entre %2 e %3").arg(a).arg(minimo).arg(maximo));
            // Steps over the value just read, which would otherwise be taken for a positional
            // argument.
            ++i;
            comTamanhos = true;
            if (a == u"--clientes"_qs)
                t.clientes = int(v);
            else if (a == u"--produtos"_qs)
                t.produtos = int(v);
            else
                t.linhas = v;
        } else if (a == u"--dbf"_qs || a == u"--destino"_qs || a == u"--tudo"_qs || a == u"--definicoes"_qs) {
            // A second mode is refused even when it repeats the first.
            if (!modo.isEmpty())
                return erroDeUtilizacao(QStringLiteral("%1 e %2 não se juntam").arg(modo, a));
            modo = a;
        } else if (a.startsWith(u'-')) {
            return erroDeUtilizacao(QStringLiteral("opção desconhecida %1").arg(a));
        } else {
            posicionais.append(a);
        }
    }
    // Running without a mode shows the same help as --help, but as an error: on stderr, with exit
    // code 2.
    if (modo.isEmpty()) {
        escreve(stderr, ajuda());
        return 2;
    }
    // --dbf and --tudo take a directory; the other two modes take a server and a second value.
    const int esperados = modo == u"--dbf"_qs || modo == u"--tudo"_qs ? 1 : 2;
    if (posicionais.size() != esperados)
        return erroDeUtilizacao(QStringLiteral("%1 pede %2").arg(modo, esperados == 1 ? u"um directório"_qs
                                                                     : modo == u"--destino"_qs ? u"um servidor e um nome"_qs
                                                                                              : u"um servidor e um directório"_qs));
    // Sizes are refused rather than ignored in the modes that write no DBF files.
    if (comTamanhos && esperados == 2)
        return erroDeUtilizacao(QStringLiteral("os tamanhos só servem com --dbf e --tudo"));

    try {
        if (modo == u"--dbf"_qs) {
            // Made absolute so that the message shows where the files really are, whatever the
            // current directory.
            const QString pasta = QDir(posicionais[0]).absolutePath();
            const double segundos = escreveDbf(pasta, t);
            escreve(stdout, QStringLiteral("Ficheiros DBF escritos em %1 (%2 linhas de produtos) em %3 s\n")
                                .arg(pasta)
                                .arg(t.linhas)
                                .arg(segundos, 0, 'f', 2));
        } else if (modo == u"--destino"_qs) {
            criaDestino(posicionais[0], posicionais[1]);
            escreve(stdout, QStringLiteral("Base de dados %1 criada em %2\n").arg(posicionais[1], posicionais[0]));
        } else if (modo == u"--tudo"_qs) {
            // The database goes in a sibling of the DBF directory, and the server text is built
            // with the prefix that criaDestino recognises.
            const QString raiz = QDir(posicionais[0]).absolutePath();
            const QString pastaDbf = raiz + u"/dbf"_qs;
            const QString servidor = u"sqlite:"_qs + raiz + u"/servidor"_qs;
            const double segundos = escreveDbf(pastaDbf, t);
            criaDestino(servidor, kBaseDemo);
            // A new company with the same sizes has the same clients as the one just written to
            // the files, so these cards belong to clients in VqCl01. The target must be created
            // first.
            Empresa(t).poeCartoesEmitidos(servidor, kBaseDemo);
            escreve(stdout, QStringLiteral("Empresa de demonstração escrita em %1\n"
                                           "  ficheiros DBF:  %2 (%3 linhas de produtos, %4 s)\n"
                                           "  base de dados:  %1/servidor/%5.sqlite\n"
                                           "\n"
                                           "No \"Passo 2\" da janela do conversor escreva\n"
                                           "  Servidor SQL:                  %6\n"
                                           "  Login:                         sa\n"
                                           "  Base de Dados:                 %5\n"
                                           "  Directório dos Ficheiros DBF:  %2\n"
                                           "e carregue em \"Converter de DBF para SQL\".\n")
                                .arg(raiz, pastaDbf)
                                .arg(t.linhas)
                                .arg(segundos, 0, 'f', 2)
                                .arg(kBaseDemo, servidor));
        } else {
            // A user-scope INI file. The group and key names are the contract with the window that
            // reads them back, so they can only change on both sides at once.
            QSettings definicoes(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("conversor"));
            definicoes.beginGroup(QStringLiteral("frmConversor"));
            definicoes.setValue(QStringLiteral("txtDestinoServidor"), posicionais[0]);
            definicoes.setValue(QStringLiteral("txtDestinoLogin"), QStringLiteral("sa"));
            definicoes.setValue(QStringLiteral("txtCaminho"), QDir(posicionais[1]).absolutePath());
            definicoes.endGroup();
            // setValue may leave the values in memory; writing them now makes a failure visible in
            // status() before success is announced.
            definicoes.sync();
            if (definicoes.status() != QSettings::NoError)
                throw ErroDbf(QStringLiteral("Não foi possível gravar as definições em %1").arg(definicoes.fileName()));
            escreve(stdout, QStringLiteral("Definições gravadas em %1\n").arg(definicoes.fileName()));
        }
    } catch (const ErroBD& e) {
        // Database errors have their own handler so that their number is shown; the one below
        // reports the rest by message alone.
        escreve(stderr, QStringLiteral("conversor-demo: erro %1: %2\n").arg(e.numero()).arg(e.descricao()));
        return 1;
    } catch (const std::exception& e) {
        escreve(stderr, QStringLiteral("conversor-demo: %1\n").arg(QString::fromLocal8Bit(e.what())));
        return 1;
    }
    return 0;
}

} // namespace
} // namespace conv::demo

int main(int argc, char* argv[])
{
    // Needed for arguments(), which gives the command line already decoded to QString.
    QCoreApplication app(argc, argv);
    return conv::demo::corre(app.arguments());
}
