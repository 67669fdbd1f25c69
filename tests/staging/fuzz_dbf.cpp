// libFuzzer target for the DBF reader: any bytes either open as a table, whose
// every row and value can then be read, or raise ErroBD; never a crash, a read
// out of bounds or undefined behaviour.
#include "frame/erros.h"
#include "staging/dbf.h"
#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    try {
        conv::LeitorDbf leitor(QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)),
                               QStringLiteral("FUZZ.DBF"));
        const int n = int(leitor.campos().size());
        while (leitor.proximo()) {
            // One past each end as well: out-of-range fields give no value.
            for (int i = -1; i <= n; ++i) {
                const QVariant v = leitor.valor(i);
                const QStringView t = leitor.texto(i);
                const std::optional<double> x = leitor.numero(i);
                if (leitor.dataInvalida(i) && !v.toString().isEmpty())
                    __builtin_trap();
                if (!t.isEmpty() && t.back() == u' ')
                    __builtin_trap(); // trailing blanks are always removed
                (void)x;
            }
        }
    } catch (const conv::ErroBD&) {
    }
    return 0;
}
