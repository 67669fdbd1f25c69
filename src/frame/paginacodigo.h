#pragma once
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

namespace conv {

// The characters a database's code page holds. A SQL Server text column
// (varchar) keeps its text in the code page of its collation, and the client
// converts to it: a character outside it would stop the statement. Text bound
// for such a database has every character it cannot hold replaced by a stand-in
// it can (a box-drawing line by "-", "|" or "+", a letter by its unaccented
// form, anything else by "?"), one character for one, so a text never grows.
class PaginaCodigo {
public:
    // 0 (or a code page this system cannot name) holds every character, as
    // does 65001 (UTF-8).
    explicit PaginaCodigo(int numero = 0);
    ~PaginaCodigo();
    PaginaCodigo(const PaginaCodigo&) = delete;
    PaginaCodigo& operator=(const PaginaCodigo&) = delete;

    int numero() const { return m_numero; }
    // Whether every character is held, so texts pass unchanged.
    bool completa() const { return !m_conversor; }
    bool tem(char32_t c) const;

    // `texto` as the code page can hold it, with how many characters were
    // replaced; nullopt (and 0) when it holds the text as it is.
    std::optional<QString> ajusta(QStringView texto, int& substituidos) const;

private:
    class Conversor;
    char32_t substituto(char32_t c) const;

    int m_numero = 0;
    std::unique_ptr<Conversor> m_conversor;
};

} // namespace conv
