"""The statements of the stand-in server run on SQLite files: database NAME is
DIR/NAME.sqlite, the layout of the program's embedded engine, so a company
made for the embedded engine is served as it is, and what the server wrote
is read back by the embedded engine.

The T-SQL that the program sends is translated into SQLite's dialect as far
as this program needs it: bracketed names, TOP n, WITH (NOLOCK), GETDATE(),
SUBSTRING, "+" joining a text literal, SCOPE_IDENTITY(), SET NOCOUNT, SET
XACT_ABORT, SET IMPLICIT_TRANSACTIONS, @@TRANCOUNT, the
savepoints of SAVE TRANSACTION and ROLLBACK TRANSACTION, USE, CREATE and DROP
DATABASE, the collation and code-page queries and the table definitions
(identity columns, varchar(max), NONCLUSTERED). Text columns created here
compare as the embedded engine's do (collation SQLSRV: without regard to case,
trailing blanks ignored).
"""
import os
import re
import sqlite3
import threading

COLACAO_NOME = 'SQL_Latin1_General_CP1_CI_AS'


class ErroServidor(Exception):
    def __init__(self, numero, texto):
        super().__init__(texto)
        self.numero = numero
        self.texto = texto


def compara_sqlsrv(a, b):
    """SQL Server's default comparison of text: without regard to case,
    trailing blanks ignored (the embedded engine's SQLSRV collation)."""
    a = a.rstrip(' ')
    b = b.rstrip(' ')
    if a == b:
        return 0
    a = a.lower()
    b = b.lower()
    return 0 if a == b else (-1 if a < b else 1)


def abre_sqlite(caminho):
    c = sqlite3.connect(caminho, isolation_level=None, check_same_thread=False, timeout=30)
    c.create_collation('SQLSRV', compara_sqlsrv)
    c.executescript('PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-32768; '
                    'PRAGMA temp_store=MEMORY;')
    return c


# ---- Translation ---------------------------------------------------------------

SIMBOLO = re.compile(r"""
    (?P<texto>N?'(?:[^']|'')*')
  | (?P<citado>\[[^\]]*\])
  | (?P<param>@P\d+)
  | (?P<palavra>[A-Za-z_@#][A-Za-z0-9_@#$]*)
  | (?P<numero>\d+(?:\.\d+)?)
  | (?P<espaco>\s+)
  | (?P<sinal>.)
""", re.VERBOSE | re.DOTALL)


def simbolos(sql):
    r = []
    for m in SIMBOLO.finditer(sql):
        tipo = m.lastgroup
        t = m.group()
        if tipo == 'texto' and t[0] in 'Nn':
            t = t[1:]
        elif tipo == 'citado':
            t = '"' + t[1:-1].replace('"', '""') + '"'
        elif tipo == 'param':
            t = '?' + t[2:]
        r.append((tipo, t))
    return r


def separa(sql):
    """The statements of a batch, split at the semicolons outside literals."""
    partes = []
    atual = []
    for tipo, t in ((m.lastgroup, m.group()) for m in SIMBOLO.finditer(sql)):
        if tipo == 'sinal' and t == ';':
            partes.append(''.join(atual))
            atual = []
        else:
            atual.append(t)
    partes.append(''.join(atual))
    return [p.strip() for p in partes if p.strip()]


def significativos(s):
    return [i for i, (tipo, _) in enumerate(s) if tipo != 'espaco']


TIPOS_DDL = re.compile(r'\b(n?varchar|n?char)\s*\(\s*(max|\d+)\s*\)(\s+COLLATE\s+\w+)?', re.IGNORECASE)
IDENTIDADE = re.compile(r'\b(?:numeric|decimal|int|bigint)(?:\s*\(\s*\d+\s*,\s*\d+\s*\))?\s+IDENTITY\s*'
                        r'(?:\(\s*\d+\s*,\s*\d+\s*\))?\s+NOT\s+NULL(?:\s+CONSTRAINT\s+"[^"]*")?\s+PRIMARY\s+KEY'
                        r'(?:\s+(?:NON)?CLUSTERED)?', re.IGNORECASE)


def traduz_ddl(t):
    t = IDENTIDADE.sub('INTEGER PRIMARY KEY AUTOINCREMENT', t)
    t = re.sub(r'\bvarbinary\s*\(\s*max\s*\)', 'BLOB', t, flags=re.IGNORECASE)

    def texto(m):
        if m.group(2).lower() == 'max':
            return 'text COLLATE SQLSRV'
        return '%s(%s) COLLATE SQLSRV' % (m.group(1), m.group(2))

    t = TIPOS_DDL.sub(texto, t)
    t = re.sub(r'\b(?:NON)?CLUSTERED\b\s*', '', t, flags=re.IGNORECASE)
    t = re.sub(r'\bON\s+"PRIMARY"', '', t, flags=re.IGNORECASE)
    t = re.sub(r'^(\s*ALTER\s+TABLE\s+\S+\s+ADD)\s+(?!COLUMN\b)', r'\1 COLUMN ', t, flags=re.IGNORECASE)
    return t


def traduz_instrucao(sql):
    """One T-SQL statement in SQLite's dialect."""
    s = simbolos(sql)
    idx = significativos(s)
    limite = None

    def palavra(k, *ps):
        return 0 <= k < len(idx) and s[idx[k]][0] == 'palavra' and s[idx[k]][1].upper() in ps

    def sinal(k, c):
        return 0 <= k < len(idx) and s[idx[k]][1] == c

    apagar = set()
    k = 0
    while k < len(idx):
        tipo, t = s[idx[k]]
        up = t.upper() if tipo == 'palavra' else None
        if up == 'WITH' and sinal(k + 1, '(') and palavra(k + 2, 'NOLOCK') and sinal(k + 3, ')'):
            for j in range(k, k + 4):
                apagar.add(idx[j])
            k += 4
            continue
        if up == 'TOP' and limite is None and (palavra(k - 1, 'SELECT') or palavra(k - 1, 'DISTINCT')):
            if sinal(k + 1, '(') and sinal(k + 3, ')'):
                limite = s[idx[k + 2]][1]
                fim = k + 3
            else:
                limite = s[idx[k + 1]][1]
                fim = k + 1
            for j in range(k, fim + 1):
                apagar.add(idx[j])
            k = fim + 1
            continue
        if up == 'GETDATE' and sinal(k + 1, '(') and sinal(k + 2, ')'):
            s[idx[k]] = ('palavra', "datetime('now','localtime')")
            apagar.add(idx[k + 1])
            apagar.add(idx[k + 2])
        elif up == 'SCOPE_IDENTITY' and sinal(k + 1, '(') and sinal(k + 2, ')'):
            s[idx[k]] = ('palavra', '(CASE WHEN changes()>0 THEN last_insert_rowid() END)')
            apagar.add(idx[k + 1])
            apagar.add(idx[k + 2])
        elif up == 'SUBSTRING' and sinal(k + 1, '('):
            # Part of a text keeps the text's collation on the server: it
            # still compares and sorts without regard to case.
            s[idx[k]] = ('palavra', '(substr')
            fundo = 0
            for j in range(k + 1, len(idx)):
                fundo += {'(': 1, ')': -1}.get(s[idx[j]][1], 0)
                if fundo == 0:
                    s[idx[j]] = ('sinal', ') COLLATE SQLSRV)')
                    break
        elif up == 'SYS' and sinal(k + 1, '.') and palavra(k + 2, 'TABLES'):
            # The server's catalogue of tables, as the file's own.
            s[idx[k]] = ('palavra', "(SELECT name FROM sqlite_master WHERE type='table')")
            apagar.add(idx[k + 1])
            apagar.add(idx[k + 2])
        elif up == 'ISNULL' and sinal(k + 1, '('):
            s[idx[k]] = ('palavra', 'ifnull')
        elif up == 'LEN' and sinal(k + 1, '('):
            s[idx[k]] = ('palavra', 'length')
        elif up == 'COLLATE' and k + 1 < len(idx):
            s[idx[k + 1]] = ('palavra', 'SQLSRV')
        elif tipo == 'sinal' and t == '+' and (
                (k > 0 and s[idx[k - 1]][0] == 'texto') or (k + 1 < len(idx) and s[idx[k + 1]][0] == 'texto')):
            s[idx[k]] = ('sinal', '||')
        elif up == 'AS' and palavra(k + 1, 'DATETIME', 'DATE', 'SMALLDATETIME', 'DATETIME2') and sinal(k + 2, ')'):
            # A date kept as text stays text: SQLite would read it as a number.
            s[idx[k + 1]] = ('palavra', 'TEXT')
        k += 1
    t = ''.join(x for i, (_, x) in enumerate(s) if i not in apagar).strip()
    if limite is not None:
        t += ' LIMIT ' + limite
    if re.match(r'\s*(CREATE|ALTER)\s', t, re.IGNORECASE):
        t = traduz_ddl(t)
    return t


def nome_base(t):
    t = t.strip()
    if t.startswith('[') and t.endswith(']'):
        t = t[1:-1]
    return t


# Statements the server answers itself: (pattern, kind, the argument taken
# from the match), the first that matches.
PROPRIOS = [(re.compile(padrao, re.IGNORECASE), tipo, argumento) for padrao, tipo, argumento in [
    (r'SET\s+NOCOUNT\s+(ON|OFF)$', 'semcontagem', lambda m: m.group(1).upper() == 'ON'),
    (r'SET\s+(XACT_ABORT|IMPLICIT_TRANSACTIONS)\s+(ON|OFF)$', 'opcao',
     lambda m: (m.group(1).upper(), m.group(2).upper() == 'ON')),
    (r'SELECT\s+@@TRANCOUNT(?:\s+AS\s+(\w+))?$', 'transaccoes', lambda m: m.group(1) or ''),
    (r'SET\s', 'nada', lambda m: None),
    (r'USE\s+(\S+)$', 'usa', lambda m: nome_base(m.group(1))),
    (r'CREATE\s+DATABASE\s+(\[[^\]]+\]|\S+)', 'criabase', lambda m: nome_base(m.group(1))),
    (r'DROP\s+DATABASE\s+(\[[^\]]+\]|\S+)$', 'apagabase', lambda m: nome_base(m.group(1))),
    (r'SAVE\s+TRAN(?:SACTION)?\s+(\w+)$', 'ponto', lambda m: m.group(1)),
    (r'ROLLBACK\s+TRAN(?:SACTION)?\s+(\w+)$', 'volta', lambda m: m.group(1)),
    (r'BEGIN\s+TRAN(?:SACTION)?$', 'transaccao', lambda m: 'inicio'),
    (r'COMMIT(?:\s+TRAN(?:SACTION)?)?$', 'transaccao', lambda m: 'confirma'),
    (r'ROLLBACK(?:\s+TRAN(?:SACTION)?)?$', 'transaccao', lambda m: 'desfaz'),
]]


def plano(sql):
    """What a batch does, statement by statement: (kind, argument) pairs."""
    r = []
    for p in separa(sql):
        proprio = next(((tipo, argumento(m)) for padrao, tipo, argumento in PROPRIOS
                        for m in [padrao.match(p)] if m), None)
        if proprio:
            r.append(proprio)
            continue
        if 'COLLATIONPROPERTY' in p.upper():
            # The code page of the database's collation.
            nome = re.search(r'\bAS\s+(\w+)\s*$', p, re.IGNORECASE)
            r.append(('linhas', ([(nome.group(1) if nome else 'PaginaCodigo', 'int')], [[1252]])))
            continue
        m = re.search(r"DATABASEPROPERTYEX\s*\(\s*@P(\d+)\s*,\s*'Collation'\s*\).*\bAS\s+(\w+)\s*$", p,
                      re.IGNORECASE | re.DOTALL)
        if m:
            r.append(('colacao', (int(m.group(1)), m.group(2))))
            continue
        valores = re.search(r'\bVALUES\s*\(', p, re.IGNORECASE)
        if valores and len(re.findall(r'\)\s*,\s*\(', p[valores.start():])) >= 1000:
            r.append(('recusa', (10738, 'The number of row value expressions in the INSERT statement exceeds the '
                                        'maximum allowed number of 1000 row values.')))
            continue
        t = traduz_instrucao(p)
        n = max([int(x) for x in re.findall(r'\?(\d+)', t)] or [0])
        r.append(('sql', (t, n)))
    return r


_planos = {}


def plano_de(sql):
    p = _planos.get(sql)
    if p is None:
        p = plano(sql)
        _planos[sql] = p
    return p


# ---- Execution -------------------------------------------------------------------

def erro_de(e):
    t = str(e)
    if 'UNIQUE constraint' in t or 'PRIMARY KEY' in t:
        return ErroServidor(2627, 'Violation of PRIMARY KEY constraint: ' + t)
    if 'NOT NULL constraint' in t:
        return ErroServidor(515, 'Cannot insert the value NULL: ' + t)
    if 'no such table' in t:
        return ErroServidor(208, 'Invalid object name: ' + t)
    if 'no such column' in t:
        return ErroServidor(207, 'Invalid column name: ' + t)
    if 'syntax error' in t:
        return ErroServidor(102, 'Incorrect syntax: ' + t)
    if 'locked' in t or 'busy' in t:
        return ErroServidor(1222, 'Lock request time out period exceeded: ' + t)
    return ErroServidor(50000, t)


_trinco_bases = threading.Lock()

# The tables a statement reads, by statement text; the declared types of a
# table's columns, by file and table.
_tabelas_de = {}
_declarados = {}
TABELA = re.compile(r'\b(?:FROM|JOIN)\s+"?(\w+)"?', re.IGNORECASE)
# The statements that open a transaction of their own under IMPLICIT_TRANSACTIONS:
# those that write or define, and a read of a table.
IMPLICITA = re.compile(r'\s*(?:INSERT|UPDATE|DELETE|CREATE|ALTER|DROP|TRUNCATE)\b|\s*SELECT\b.*\bFROM\b',
                       re.IGNORECASE | re.DOTALL)


def tipo_de_declaracao(d):
    """The type a server describes for a column declared `d` (None: by its values)."""
    d = (d or '').lower()
    if not d:
        return None
    if 'char' in d or 'text' in d or 'clob' in d:
        return 'varchar'
    if 'money' in d:
        return 'money'
    if d.startswith('integer') or 'bigint' in d:
        return 'bigint'
    if 'int' in d or d.startswith('bit'):
        return 'int'
    if d.startswith('datetime') or d.startswith('date') or d.startswith('smalldatetime'):
        return 'datetime'
    m = re.match(r'(numeric|decimal)\s*(?:\(\s*\d+\s*(?:,\s*(\d+)\s*)?\))?', d)
    if m:
        return 'bigint' if not m.group(2) or m.group(2) == '0' else 'float'
    if 'real' in d or 'floa' in d or 'doub' in d:
        return 'float'
    if 'blob' in d or 'binary' in d:
        return 'varbinary'
    return None


class Execucao:
    """The state of one session: its database and its transaction."""

    def __init__(self, pasta, opcoes=()):
        self.pasta = pasta
        self.base = 'master'
        self.c = sqlite3.connect(':memory:', isolation_level=None, check_same_thread=False)
        # The session's SET options that are ON, as the server starts it:
        # NOCOUNT, XACT_ABORT (a statement that fails rolls the open
        # transaction back), IMPLICIT_TRANSACTIONS (a statement that reads or
        # writes a table outside a transaction opens one, which only a commit
        # ends).
        self.semcontagem = 'NOCOUNT' in opcoes
        self.opcoes = {o for o in opcoes if o in ('XACT_ABORT', 'IMPLICIT_TRANSACTIONS')}
        # The savepoints of the open transaction, oldest first.
        self.pontos = []

    def caminho(self, nome):
        return os.path.join(self.pasta, nome + '.sqlite')

    def existe(self, nome):
        return nome.lower() == 'master' or os.path.exists(self.caminho(nome))

    def usa(self, nome):
        if nome.lower() == 'master':
            novo = sqlite3.connect(':memory:', isolation_level=None, check_same_thread=False)
        elif not os.path.exists(self.caminho(nome)):
            raise ErroServidor(911, "Database '%s' does not exist. Make sure that the name is entered correctly." % nome)
        else:
            novo = abre_sqlite(self.caminho(nome))
        if self.c is not None:
            self.c.close()
        self.c = novo
        self.base = nome

    def fecha(self):
        if self.c is not None:
            if self.c.in_transaction:
                self.c.rollback()
            self.c.close()
            self.c = None

    # The transaction-manager requests.
    def inicia(self):
        self.pontos = []
        if not self.c.in_transaction:
            self.c.execute('BEGIN')

    def termina(self, comando, continua):
        """Ends the open transaction by `comando`; with `continua` the next
        one begins at once, as a request to commit or roll back may ask."""
        self.pontos = []
        if self.c.in_transaction:
            self.c.execute(comando)
        if continua:
            self.c.execute('BEGIN')

    def confirma(self, continua=False):
        self.termina('COMMIT', continua)

    def desfaz(self, continua=False):
        self.termina('ROLLBACK', continua)

    def tipo_declarado(self, texto, coluna):
        """The declared type of a result column that names a column of a
        table the statement reads, so that a statement describes its result
        alike on every execution, as a server does."""
        tabelas = _tabelas_de.get(texto)
        if tabelas is None:
            tabelas = _tabelas_de[texto] = TABELA.findall(texto)
        for t in tabelas:
            chave = (self.base.lower(), t.lower())
            colunas = _declarados.get(chave)
            if colunas is None:
                colunas = {r[1].lower(): tipo_de_declaracao(r[2])
                           for r in self.c.execute('PRAGMA table_info("%s")' % t.replace('"', '""'))}
                _declarados[chave] = colunas
            if coluna.lower() in colunas:
                return colunas[coluna.lower()]
        return None

    def recusa(self, erro):
        """A statement of the session failed with `erro`: under XACT_ABORT
        that ends the open transaction, rolling back what it held. Whether it
        did."""
        if 'XACT_ABORT' in self.opcoes and self.c.in_transaction:
            self.c.execute('ROLLBACK')
            self.pontos = []
            erro.desfez = True
        return getattr(erro, 'desfez', False)

    def executa(self, sql, valores, chamada=False):
        """Runs a batch or, with `chamada`, a prepared call, whose SET options
        end with it as a procedure's do. Yields, per statement, (colunas,
        linhas, contagem): the columns and rows of a result (colunas None when
        there is none) and the rows it counts (None when the server would send
        no count). Raises ErroServidor on the first failure."""
        if len(valores) > 2100:
            raise ErroServidor(8003, 'The incoming request has too many parameters. The server supports a maximum '
                                     'of 2100 parameters. Reduce the number of parameters and resend the request.')
        semcontagem = self.semcontagem
        opcoes = set(self.opcoes)
        try:
            yield from self.executa_plano(plano_de(sql), valores)
        except ErroServidor as e:
            self.recusa(e)
            raise
        finally:
            if chamada:
                self.semcontagem = semcontagem
                self.opcoes = opcoes

    def executa_plano(self, passos, valores):
        for tipo, arg in passos:
            if tipo == 'recusa':
                raise ErroServidor(*arg)
            elif tipo == 'nada':
                yield None, None, None
            elif tipo == 'transaccoes':
                # The transactions open: one while the session's transaction
                # lasts, none once it ended (committed, rolled back, or ended
                # by the engine under a statement).
                yield [(arg, 'int')], [[1 if self.c.in_transaction else 0]], None if self.semcontagem else 1
            elif tipo == 'semcontagem':
                self.semcontagem = arg
                yield None, None, None
            elif tipo == 'opcao':
                nome, ligada = arg
                (self.opcoes.add if ligada else self.opcoes.discard)(nome)
                yield None, None, None
            elif tipo == 'usa':
                self.usa(arg)
                yield None, None, None
            elif tipo == 'criabase':
                with _trinco_bases:
                    if self.existe(arg):
                        raise ErroServidor(1801, "Database '%s' already exists. Choose a different database name." % arg)
                    abre_sqlite(self.caminho(arg)).close()
                    _declarados.clear()
                yield None, None, None
            elif tipo == 'apagabase':
                with _trinco_bases:
                    if not os.path.exists(self.caminho(arg)):
                        raise ErroServidor(3701, "Cannot drop the database '%s', because it does not exist or you "
                                                 "do not have permission." % arg)
                    _declarados.clear()
                    for f in ('-wal', '-shm', ''):
                        try:
                            os.remove(self.caminho(arg) + f)
                        except FileNotFoundError:
                            pass
                yield None, None, None
            elif tipo == 'transaccao':
                {'inicio': self.inicia, 'confirma': self.confirma, 'desfaz': self.desfaz}[arg]()
                yield None, None, None
            elif tipo == 'ponto':
                # The server keeps every savepoint until the transaction ends
                # and goes back to the latest of a name: an earlier one of the
                # same name right under it can never be gone back to, and
                # SQLite pays for each savepoint open on every page it writes.
                if not self.c.in_transaction:
                    raise ErroServidor(628, 'Cannot issue SAVE TRANSACTION when there is no active transaction.')
                if self.pontos and self.pontos[-1] == arg:
                    self.c.execute('RELEASE SAVEPOINT ' + arg)
                    self.pontos.pop()
                self.c.execute('SAVEPOINT ' + arg)
                self.pontos.append(arg)
                yield None, None, None
            elif tipo == 'volta':
                if not self.c.in_transaction:
                    raise ErroServidor(3903, 'The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.')
                try:
                    self.c.execute('ROLLBACK TO SAVEPOINT ' + arg)
                    while self.pontos and self.pontos[-1] != arg:
                        self.pontos.pop()
                except sqlite3.Error as e:
                    raise ErroServidor(6401, 'Cannot roll back %s. No transaction or savepoint of that name was '
                                             'found. (%s)' % (arg, e))
                yield None, None, None
            elif tipo == 'linhas':
                colunas, linhas = arg
                yield colunas, linhas, None if self.semcontagem else len(linhas)
            elif tipo == 'colacao':
                indice, nome = arg
                base = valores[indice - 1] if indice - 1 < len(valores) else None
                v = COLACAO_NOME if isinstance(base, str) and self.existe(base) else None
                yield [(nome, 'nvarchar')], [[v]], None if self.semcontagem else 1
            else:
                texto, n = arg
                if n > len(valores):
                    raise ErroServidor(8178, 'The parameterized query expects %d parameters, %d supplied.'
                                       % (n, len(valores)))
                if 'IMPLICIT_TRANSACTIONS' in self.opcoes and not self.c.in_transaction and IMPLICITA.match(texto):
                    self.c.execute('BEGIN')
                try:
                    cur = self.c.execute(texto, valores[:n])
                    if cur.description:
                        linhas = cur.fetchall()
                        colunas = [(d[0], self.tipo_declarado(texto, d[0])) for d in cur.description]
                        yield colunas, linhas, None if self.semcontagem else len(linhas)
                    else:
                        if re.match(r'\s*(CREATE|ALTER|DROP)\s', texto, re.IGNORECASE):
                            _declarados.clear()
                        conta = cur.rowcount if cur.rowcount >= 0 and re.match(
                            r'\s*(INSERT|UPDATE|DELETE)\b', texto, re.IGNORECASE) else None
                        yield None, None, None if self.semcontagem else conta
                except sqlite3.Error as e:
                    erro = erro_de(e)
                    erro.traduzido = texto
                    raise erro
