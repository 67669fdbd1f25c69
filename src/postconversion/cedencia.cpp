#include "cedencia.h"
#include <sqlite3.h>

namespace conv {

namespace {

// The engine calls back every so many steps of its virtual machine: often
// enough for a frame every few milliseconds, rarely enough to cost nothing;
// the window itself yields at most every few milliseconds.
constexpr int kPassos = 20000;

int cede(void* janela)
{
    static_cast<Janela*>(janela)->cede();
    return 0; // never interrupts the statement
}

} // namespace

CedeDuranteInstrucoes::CedeDuranteInstrucoes(Janela& janela, Ligacao& lig) : m_sqlite(lig.handleSqlite())
{
    if (m_sqlite)
        sqlite3_progress_handler(m_sqlite, kPassos, &cede, &janela);
}

CedeDuranteInstrucoes::~CedeDuranteInstrucoes()
{
    if (m_sqlite)
        sqlite3_progress_handler(m_sqlite, 0, nullptr, nullptr);
}

} // namespace conv
