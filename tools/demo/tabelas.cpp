/*
 * Supplies the fixed lists of the demo company and builds random names, addresses and numbers from
 * them. The word lists in the unnamed namespace serve only the generators at the end; the others
 * are shared through tabelas.h. Each generator advances the caller's Sorte, so its result depends
 * on the seed and on the draws made before it. As um picks by position, adding, removing or moving
 * an entry changes what a seed yields. The lists are built at program start, so static
 * initialisers in other source files must not read them.
 */
#include "tabelas.h"

namespace conv::demo {
namespace {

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
const QList<QString> kLugares = {
    u"Ribeirão"_qs, u"Açores"_qs, u"São João"_qs, u"Sant'Ana"_qs, u"Atlântico"_qs, u"Ilha Verde"_qs,
    u"Lagoa"_qs, u"Vila Franca"_qs, u"Povoação"_qs, u"Nordeste"_qs, u"Conceição"_qs, u"Caloura"_qs};
// Each non-empty suffix brings its own leading comma or space, because nomeEmpresa appends it with
// no separator.
const QList<QString> kSociedades = {u", Lda."_qs, u" & Filhos, Lda."_qs, u", Unipessoal Lda."_qs, u", S.A."_qs, QString()};
const QList<QString> kRuas = {
    u"Rua da Conceição"_qs, u"Rua de São João"_qs, u"Rua Direita"_qs, u"Rua das Flores"_qs,
    u"Avenida Infante D. Henrique"_qs, u"Rua do Açougue"_qs, u"Largo de Sant'Ana"_qs,
    u"Travessa do Ribeirão"_qs, u"Rua Ernesto do Canto"_qs, u"Canada dos Açores"_qs, u"Estrada Regional"_qs,
    u"Rua Nova"_qs};

} // namespace

// The extern declaration in tabelas.h gives this list external linkage; a const list defined here
// without one would be private to this file. nomeEmpresa draws from it by default, and a list
// passed instead must not be empty, since um would then divide by zero.
const QList<QString> kNegocios = {
    u"Construções"_qs, u"Mercearia"_qs, u"Padaria"_qs, u"Café"_qs, u"Restaurante"_qs, u"Serralharia"_qs,
    u"Carpintaria"_qs, u"Talho"_qs, u"Hotel"_qs, u"Oficina"_qs, u"Transportes"_qs, u"Minimercado"_qs,
    u"Papelaria"_qs, u"Pastelaria"_qs};
// Postal code and locality, as the legacy product kept them in one field.
const QList<QString> kLocalidades = {
    u"9500-150 Ponta Delgada"_qs, u"9600-516 Ribeira Grande"_qs, u"9560-045 Lagoa"_qs,
    u"9680-115 Vila Franca do Campo"_qs, u"9650-411 Povoação"_qs, u"9630-141 Nordeste"_qs,
    u"9700-011 Angra do Heroísmo"_qs, u"9760-410 Praia da Vitória"_qs, u"9900-014 Horta"_qs,
    u"9580-535 Vila do Porto"_qs, u"4760-727 Ribeirão"_qs, u"9230-116 Sant'Ana"_qs, u"1000-001 Lisboa"_qs,
    u"4000-322 Porto"_qs, u"3000-214 Coimbra"_qs, u"8000-076 Faro"_qs, u"7000-650 Évora"_qs,
    u"4700-123 Braga"_qs};
// The repeated QString() entries act as weights: a pick by position, as um makes it, lands on one
// of them four times in ten.
const QList<QString> kObservacoes = {
    QString(), QString(), QString(), QString(), u"Cliente desde 1998"_qs, u"Entregar só de manhã"_qs,
    u"Pagamento por transferência"_qs, u"Contactar o Sr. João antes da entrega"_qs, u"Não aceita cheques"_qs,
    u"Crédito suspenso até regularização"_qs};

const QList<Tabela2> kFamiliasClientes = {
    {u"001"_qs, u"Revendedores"_qs}, {u"002"_qs, u"Consumidor Final"_qs}, {u"003"_qs, u"Hotelaria e Restauração"_qs},
    {u"004"_qs, u"Construção Civil"_qs}, {u"005"_qs, u"Administração Pública"_qs},
    {u"006"_qs, u"Instituições de Solidariedade"_qs}};
// Fim do Mês counts as 30 days, the same as code 30, so dias can't identify a term; only codigo
// can.
const QList<Prazo> kPrazos = {{u"00"_qs, u"Pronto Pagamento"_qs, 0}, {u"30"_qs, u"30 Dias"_qs, 30},
                              {u"60"_qs, u"60 Dias"_qs, 60}, {u"90"_qs, u"90 Dias"_qs, 90},
                              {u"FM"_qs, u"Fim do Mês"_qs, 30}};
const QList<Tabela2> kFormasPagamento = {{u"N"_qs, u"Numerário"_qs}, {u"C"_qs, u"Cheque"_qs},
                                         {u"T"_qs, u"Transferência Bancária"_qs}, {u"M"_qs, u"Multibanco"_qs},
                                         {u"L"_qs, u"Letra"_qs}};
const QList<Desconto> kDescontos = {{u"A"_qs, u"Revenda"_qs, 10, 5, 0}, {u"B"_qs, u"Grandes Contas"_qs, 15, 5, 2},
                                    {u"C"_qs, u"Hotelaria"_qs, 7.5, 0, 0}, {u"D"_qs, u"Funcionários"_qs, 20, 0, 0}};
// The position in taxas is the product class less one: class 4 of market 2 is taxas[3], 18. Keep
// the classes in the same order in each row.
const QList<Mercado> kMercados = {{u"1"_qs, u"Continente"_qs, {0, 6, 13, 23}},
                                  {u"2"_qs, u"Região Autónoma dos Açores"_qs, {0, 4, 9, 18}},
                                  {u"3"_qs, u"Mercado Intracomunitário"_qs, {0, 0, 0, 0}}};
const QList<Tabela2> kArmazens = {{u"1"_qs, u"Armazém Central"_qs}, {u"2"_qs, u"Loja de Ponta Delgada"_qs},
                                  {u"3"_qs, u"Armazém da Ribeira Grande"_qs}};
const QList<Tabela2> kVendedores = {{u"01"_qs, u"João Medeiros"_qs}, {u"02"_qs, u"Maria da Conceição Furtado"_qs},
                                    {u"03"_qs, u"António Sant'Ana"_qs}, {u"04"_qs, u"Inês Gonçalves"_qs},
                                    {u"05"_qs, u"Luís Câmara"_qs}, {u"06"_qs, u"Fátima Brandão"_qs}};
// escreveSaldos takes codigo from these rows and from kBancos, and writes two yearly rows for
// each. Codes must fit the ten characters of Codi there, and a new row shifts the later draws.
const QList<Tabela2> kCaixas = {{u"01"_qs, u"Caixa Principal"_qs}, {u"02"_qs, u"Caixa da Loja"_qs}};
const QList<Banco> kBancos = {
    {u"01"_qs, u"Banco Atlântico de Crédito"_qs, u"Rua Ernesto do Canto, 12"_qs, u"9500-150 Ponta Delgada"_qs},
    {u"02"_qs, u"Caixa Económica Insular"_qs, u"Largo da Matriz, 3"_qs, u"9600-516 Ribeira Grande"_qs},
    {u"03"_qs, u"Banco Comercial de Sant'Ana"_qs, u"Avenida Infante D. Henrique, 40"_qs, u"9500-150 Ponta Delgada"_qs}};

// Family codes start again at 01 in each group, so a family is identified only by both codes: 01
// is Parafusos e Buchas in group 01 and Tintas de Interior in group 02. The article and size lists
// are independent and may differ in length: Tintas de Interior has two articles and four sizes.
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

// Reduces a text to lower-case ASCII letters and digits joined by dots: João D'Ávila becomes
// joao.davila. José and Jose give the same result, so it can't serve as a unique key by itself. A
// text with nothing to keep comes back empty.
QString semAcentos(const QString& s)
{
    QString r;
    // Form D splits ã into a plain a and a combining tilde. The letter passes the ASCII test and
    // the tilde fails it; without the split the whole letter would be lost.
    for (QChar c : s.normalized(QString::NormalizationForm_D)) {
        // The limit of 128 is needed because isLetterOrNumber also accepts letters of other
        // scripts.
        if (c.isLetterOrNumber() && c.unicode() < 128)
            r += c.toLower();
        else if (c == u' ' && !r.endsWith(u'.'))
            r += u'.';
    }
    // Dropped characters can leave a dot at the end: "Melo &" is "melo." before this loop. Double
    // dots don't arise inside, since a space after a dot adds nothing: "Melo & Filhos" gives
    // "melo.filhos".
    while (r.endsWith(u'.'))
        r.chop(1);
    return r;
}

// Builds a nine-digit Portuguese tax number from primeiro, seven random digits and a check digit.
// primeiro must be a single digit, because the sum below covers exactly eight characters and a
// longer start would push the last one out of it.
QString nif(Sorte& s, int primeiro)
{
    QString n = QString::number(primeiro) + s.digitos(7);
    int soma = 0;
    // The weights run from 9 down to 2. For 12345678 the sum is 9+16+21+24+25+24+21+16 = 156.
    for (int i = 0; i < 8; ++i)
        soma += (n[i].unicode() - u'0') * (9 - i);
    const int resto = soma % 11;
    // 156 leaves 2, so the check digit is 11 - 2 = 9. Remainders 0 and 1 would give 11 and 10,
    // which are not single digits, so both become 0.
    return n + QString::number(resto < 2 ? 0 : 11 - resto);
}

// The operands of + are not sequenced: each random choice gets its own statement,
// so that the same seed gives the same company whatever the compiler.
QString nomePessoa(Sorte& s)
{
    const QString nome = s.um(kPrimeiros);
    const QString pai = s.um(kApelidos);
    const QString mae = s.um(kApelidos);
    return nome + u' ' + pai + u' ' + mae;
}

QString nomeEmpresa(Sorte& s, const QList<QString>& negocios)
{
    const QString negocio = s.um(negocios);
    // Either branch makes one draw after the one in chance, so a name takes four draws whichever
    // list is used, and the position of later values in the sequence doesn't depend on the
    // outcome.
    const QString nucleo = s.chance(0.5) ? s.um(kLugares) : s.um(kApelidos);
    return negocio + u' ' + nucleo + s.um(kSociedades);
}

QString morada(Sorte& s)
{
    const QString rua = s.um(kRuas);
    return rua + QStringLiteral(", %1").arg(s.entre(1, 250));
}

QString nib(Sorte& s)
{
    // The sixteen digits must be drawn before the final two: inside one expression the compiler
    // could swap the two calls and change the result for a given seed.
    const QString conta = s.digitos(16);
    return u"0035 "_qs + conta + u' ' + s.digitos(2);
}

} // namespace conv::demo
