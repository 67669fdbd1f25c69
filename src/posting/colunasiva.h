#pragma once

namespace conv {

// The columns of the four VAT slots that the client, supplier and cash
// document tables carry alike, slot 1 first.
inline constexpr const char* kValor[] = {"Valor1", "Valor2", "Valor3", "Valor4"};
inline constexpr const char* kValIva[] = {"ValIva1", "ValIva2", "ValIva3", "ValIva4"};
inline constexpr const char* kDesconto[] = {"Desconto1", "Desconto2", "Desconto3", "Desconto4"};
inline constexpr const char* kTaxIva[] = {"TaxIva1", "TaxIva2", "TaxIva3", "TaxIva4"};
inline constexpr const char* kTabiva[] = {"Tabiva1", "Tabiva2", "Tabiva3", "Tabiva4"};
inline constexpr const char* kIvaIntra[] = {"IvaIntra1", "IvaIntra2", "IvaIntra3", "IvaIntra4"};

} // namespace conv
