#!/usr/bin/env python3
"""A SQL Server stand-in on the loopback address, for tests of what the client
stack (Qt's ODBC driver, unixODBC, FreeTDS) sends: it accepts any login,
answers what it is told to answer and an empty success to the rest, and
writes one JSON line per request it receives.

    servidor_tds.py REGISTO [RESPOSTAS] [--dados DIR]

It listens on 127.0.0.1 on a free port and prints "PORTA <n>" on its standard
output. It stops by itself when its standard input closes (the test that
started it has ended) or after ten minutes.

REGISTO gets one JSON object a line:
  {"evento": "login", "base": "VQ_Empresa", "login": "sa", "password": "x"}
  {"evento": "lote", "sql": "USE master"}                       a plain batch
  {"evento": "rpc", "proc": "sp_prepexec", "pega": 3, "sql": "...",
   "declaracoes": "@P1 VARCHAR(8000),@P2 INT", "valores": [{"tipo": "varchar", "valor": "x"}, ...]}
  {"evento": "rpc", "proc": "sp_execute", "pega": 3, "sql": "<the text prepared as 3>", "valores": [...]}
  {"evento": "rpc", "proc": "sp_unprepare", "pega": 3}
  {"evento": "cancelamento"}                                   an attention (cancel) packet
  {"evento": "transaccao", "pedido": "inicio" | "confirma" | "desfaz"}
Values: varchar as the text it decodes to in code page 1252, decimal as its
exact digits ("12.3400"), integers as numbers, dates as "yyyy-mm-dd",
date-times as "yyyy-mm-dd hh:mm:ss.fff", Null as null. A text that a date
column would read as a date also has "como_data": the date-time a datetime
column stores for it under the session's date format ("yyyy-mm-dd hh:mm:ss";
the empty text is 1900-01-01), or "erro 242" where that format reads no valid
date.

RESPOSTAS is a JSON list of rules, or an object {"respostas": [rules],
"formato_data": "dmy"} for a session whose date format is not the default
month-first one (a login whose language is Portuguese reads day first). In a
day-first session a text of a date and time with its parts separated
("2024-03-13 00:00:00.000") is read year, day, month, as the server reads it
into a datetime, and a statement given one that reads no valid date fails
with error 242. The first rule whose "contem" is in the statement (without
regard to case) answers it:
  {"contem": "FROM VqTb10", "colunas": [["NumRegisto", "numeric"], ["CODI", "varchar"]],
   "linhas": [[1, "G1"], [2, null]]}
  {"contem": "WAITFOR", "espera": 30}          answers after 30 s, or at once to a cancel
  {"contem": "WAITFOR", "aviso": [5701, "Changed database context"], "espera": 30}
                                               first an informational message, at once
  {"contem": "INSERT INTO TabPostal", "erro": [2627, "Violation of PRIMARY KEY constraint"]}
  {"contem": "FROM TabGrupoPro", "quando": "001", "colunas": [["Existe", "int"]], "linhas": [[1]]}
                                               only when a value bound is "001"
  {"contem": "UPDATE MovCliente", "afectadas": 0}  rows changed (1 when not told)
  {"contem": "UPDATE [VqPr03]", "corta": 200}  the 200th such request (counted over
                                               every connection) is not run: the
                                               server drops its connection instead,
                                               rolling back what it held open, and
                                               logs {"evento": "corte"}
  {"contem": "UPDATE Clientes", "bloqueia": 3}  a row another session holds: the first
                                               3 such requests (counted over every
                                               connection; "quando" as above) wait
                                               for it as long as the session's
                                               LOCK_TIMEOUT (a batch's SET
                                               LOCK_TIMEOUT n, in ms; with none, until
                                               the client cancels), then fail with
                                               error 1222 having changed nothing, and
                                               log {"evento": "bloqueio", "vez": n};
                                               with "colunas", the result's columns
                                               go at once, before the wait, as a
                                               read that met the row midway sends
                                               them. Under XACT_ABORT the failure
                                               ends the open transaction, as any
                                               other does; otherwise the transaction
                                               goes on. The requests after those are
                                               answered as the rule says
  {"login": "recusado", "erro": [18456, "Login failed for user 'sa'."]}
                                               refuses every login with that error
  {"sessao": ["XACT_ABORT"]}                   with --dados: every session starts with these
                                               SET options ON, as on a server whose "user
                                               options" hold them: XACT_ABORT (a statement
                                               that fails ends the open transaction, rolling
                                               back what it held), NOCOUNT,
                                               IMPLICIT_TRANSACTIONS; a batch's SET of one
                                               (SET XACT_ABORT OFF) changes it for the rest of
                                               the session, a SET inside a prepared call for
                                               the call only
  {"login": "recusado", "base": "VQ_Empresa", "erro": [4060, "..."]}
                                               only the logins to that database
  {"login": "recusado", "base": "VQ_Empresa", "vez": 2, "erro": [18456, "..."]}
                                               only the 2nd login to that database
                                               (counted over every connection; without
                                               "base", the 2nd login of all): those
                                               before and after it open
  {"login": "cortado", "base": "VQ_Empresa", "vez": 2}
                                               the 2nd login to that database gets no
                                               answer: the server drops the connection
                                               there and logs {"evento": "corte"}
                                               ("base" and "vez" as above; without
                                               "vez", every such login)
  {"ligacao": "recusada"}                      closes every connection as it arrives,
                                               before a word: nothing answers there
  {"ligacao": "muda"}                          keeps every connection open and answers
                                               nothing: the client's login time-out ends it
  {"contem": "COLLATIONPROPERTY", "colunas": [["PaginaCodigo", "int"]],
   "paginas": {"base": null, "sessao": 1250, "servidor": 1252}}
                                               the code page of the first collation of the
                                               statement's COALESCE that can be read: the
                                               database's (DATABASEPROPERTYEX), the session's
                                               (SQL_VARIANT_PROPERTY of a text), the server's
                                               (SERVERPROPERTY); null: it cannot be read
An error is sent with the number given and the text given (a text that
says nothing of its cause leaves the client only the number): the ODBC state
the client reports is the one its driver gives that number.
Column types: int, bigint, numeric (18, 0), money, varchar, nvarchar, datetime.
A "corta" or "bloqueia" rule, and a "login" rule, also hold with --dados; the
other rules do not.

With --dados DIR the server runs what it receives instead of answering from
rules: database NAME is the SQLite file DIR/NAME.sqlite (the embedded
engine's layout), a login names a database that must exist, and statements,
prepared calls with their parameters and the transaction requests run there,
translated from T-SQL (execucao_tsql.py). A result column that names a
table's column is described by that column's declared type (money, datetime,
int, bigint, float, varchar, varbinary), alike on every execution; an
expression by its values. It refuses, as a server does, a request of more
than 2100 parameters and an INSERT of more than 1000 rows of values. A statement
that fails is answered with the server's error and also logged as
  {"evento": "erro", "sql": "...", "traduzido": "...", "numero": 208, "texto": "..."}
"""
import datetime
import decimal
import json
import re
import select
import socket
import struct
import sys
import threading
import time

import execucao_tsql

COLACAO = bytes([0x09, 0x04, 0xD0, 0x00, 0x34])  # SQL_Latin1_General_CP1_CI_AS: code page 1252
ARGUMENTOS = sys.argv[1:]
DADOS = None
if '--dados' in ARGUMENTOS:
    i = ARGUMENTOS.index('--dados')
    DADOS = ARGUMENTOS[i + 1]
    del ARGUMENTOS[i:i + 2]
# A server that runs the statements serves a whole conversion, which may take longer.
PRAZO = time.time() + (6 * 3600 if DADOS else 600)
registo = open(ARGUMENTOS[0], 'a', buffering=1, encoding='utf-8')
opcoes = json.load(open(ARGUMENTOS[1], encoding='utf-8')) if len(ARGUMENTOS) > 1 else []
if isinstance(opcoes, list):
    opcoes = {'respostas': opcoes}
regras = opcoes.get('respostas', [])
FORMATO_DATA = opcoes.get('formato_data', 'mdy')
# The SET options every session starts with ON.
OPCOES_SESSAO = {o.upper() for r in regras for o in r.get('sessao', [])}
trinco = threading.Lock()


def escreve(evento):
    with trinco:
        registo.write(json.dumps(evento, ensure_ascii=False) + '\n')


# ---- Packets and tokens ----------------------------------------------------

def pacote(tipo, dados):
    saida = b''
    partes = [dados[i:i + 4088] for i in range(0, len(dados), 4088)] or [b'']
    for i, p in enumerate(partes):
        estado = 1 if i == len(partes) - 1 else 0
        saida += struct.pack('>BBHHBB', tipo, estado, len(p) + 8, 0, (i + 1) & 0xff, 0) + p
    return saida


def b_varchar(s):
    return bytes([len(s)]) + s.encode('utf-16-le')


def us_varchar(s):
    return struct.pack('<H', len(s)) + s.encode('utf-16-le')


def envchange(tipo, novo, velho):
    corpo = bytes([tipo]) + b_varchar(novo) + b_varchar(velho)
    return b'\xE3' + struct.pack('<H', len(corpo)) + corpo


def done(token=0xFD, estado=0, linhas=0):
    return bytes([token]) + struct.pack('<HHQ', estado, 0, linhas)


def erro_token(numero, texto):
    corpo = struct.pack('<iBB', numero, 1, 16) + us_varchar(texto) + b_varchar('servidor') + b_varchar('') + struct.pack('<i', 1)
    return b'\xAA' + struct.pack('<H', len(corpo)) + corpo


def aviso_token(numero, texto):
    """An informational message (severity 0), as PRINT or a change of context sends one."""
    corpo = struct.pack('<iBB', numero, 2, 0) + us_varchar(texto) + b_varchar('servidor') + b_varchar('') + struct.pack('<i', 1)
    return b'\xAB' + struct.pack('<H', len(corpo)) + corpo


def transaccao_desfeita():
    """The change of environment a server sends when it rolls the session's
    transaction back by itself."""
    corpo = bytes([10, 0, 8]) + b'\x01' * 8
    return b'\xE3' + struct.pack('<H', len(corpo)) + corpo


def resposta_prelogin():
    opcoes = [(0, bytes([15, 0, 7, 0xD0, 0, 0])), (1, b'\x02'), (2, b'\x00'), (3, b''), (4, b'\x00')]
    cabeca = 5 * len(opcoes) + 1
    h = b''
    d = b''
    for tok, val in opcoes:
        h += struct.pack('>BHH', tok, cabeca + len(d), len(val))
        d += val
    return pacote(4, h + b'\xFF' + d)


def resposta_login(base):
    nome = 'Microsoft SQL Server'
    ack = b'\x01' + bytes([0x74, 0, 0, 4]) + b_varchar(nome) + bytes([15, 0, 7, 0xD0])
    t = envchange(1, base or 'master', 'master')
    col = bytes([7, 5]) + COLACAO + bytes([0])
    t += b'\xE3' + struct.pack('<H', len(col)) + col
    t += b'\xAD' + struct.pack('<H', len(ack)) + ack
    t += envchange(4, '4096', '4096')
    t += done()
    return pacote(4, t)


# ---- Result sets -------------------------------------------------------------

def meta_coluna(nome, tipo):
    if tipo == 'int':
        info = b'\x26\x04'
    elif tipo == 'bigint':
        info = b'\x26\x08'
    elif tipo == 'numeric':
        info = b'\x6C\x09\x12\x00'
    elif tipo == 'money':
        info = b'\x6E\x08'
    elif tipo == 'datetime':
        info = b'\x6F\x08'
    elif tipo == 'float':
        info = b'\x6D\x08'
    elif tipo in ('nvarchar', 'nvarchar(max)'):
        info = b'\xE7' + struct.pack('<H', 0xFFFF if tipo.endswith('(max)') else 8000) + COLACAO
    elif tipo in ('varbinary', 'varbinary(max)'):
        info = b'\xA5' + struct.pack('<H', 0xFFFF if tipo.endswith('(max)') else 8000)
    else:
        info = b'\xA7' + struct.pack('<H', 0xFFFF if tipo.endswith('(max)') else 8000) + COLACAO
    return struct.pack('<IH', 0, 1) + info + b_varchar(nome)


def valor_coluna(tipo, v):
    if tipo in ('int', 'bigint'):
        if v is None:
            return b'\x00'
        return (b'\x04' + struct.pack('<i', v)) if tipo == 'int' else (b'\x08' + struct.pack('<q', v))
    if tipo == 'numeric':
        if v is None:
            return b'\x00'
        return b'\x09' + bytes([1 if v >= 0 else 0]) + struct.pack('<Q', abs(v))
    if tipo == 'money':
        if v is None:
            return b'\x00'
        u = int(decimal.Decimal(str(v)) * 10000)
        return b'\x08' + struct.pack('<iI', u >> 32, u & 0xFFFFFFFF)
    if tipo == 'datetime':
        if v is None:
            return b'\x00'
        d = datetime.datetime.fromisoformat(v)
        dias = (d.date() - datetime.date(1900, 1, 1)).days
        tiques = (d.hour * 3600 + d.minute * 60 + d.second) * 300
        return b'\x08' + struct.pack('<iI', dias, tiques)
    if v is None:
        return b'\xFF\xFF'
    b = str(v).encode('utf-16-le' if tipo == 'nvarchar' else 'cp1252')
    return struct.pack('<H', len(b)) + b


def resultado(regra):
    colunas = regra['colunas']
    t = b'\x81' + struct.pack('<H', len(colunas))
    for nome, tipo in colunas:
        t += meta_coluna(nome, tipo)
    for linha in regra.get('linhas', []):
        t += b'\xD1'
        for (nome, tipo), v in zip(colunas, linha):
            t += valor_coluna(tipo, v)
    return t, len(regra.get('linhas', []))


# ---- Results of statements run on the data ---------------------------------------

INT32 = (-2 ** 31, 2 ** 31 - 1)


def tipo_dos_valores(valores):
    """The column type a server would describe for these values."""
    inteiro = real = texto = binario = largo = False
    for v in valores:
        if v is None:
            continue
        t = type(v)
        if t is int:
            inteiro = True
            largo = largo or not INT32[0] <= v <= INT32[1]
        elif t is float:
            real = True
        elif t is bytes:
            binario = True
        else:
            texto = True
    if texto or (binario and (inteiro or real)):
        return 'varchar'
    if binario:
        return 'varbinary'
    if real:
        return 'float'
    if inteiro:
        return 'bigint' if largo else 'int'
    return 'varchar'


def plp(b):
    if b is None:
        return b'\xFF' * 8
    return struct.pack('<Q', len(b)) + (struct.pack('<I', len(b)) + b if b else b'') + struct.pack('<I', 0)


def coluna_de_texto(valores):
    """(type, encoded values) of a text column: varchar in the session's code
    page unless a value has a character it lacks, max when a value is long."""
    try:
        b = [None if v is None else (v if isinstance(v, str) else str(v)).encode('cp1252') for v in valores]
        tipo = 'varchar'
    except UnicodeEncodeError:
        b = [None if v is None else (v if isinstance(v, str) else str(v)).encode('utf-16-le') for v in valores]
        tipo = 'nvarchar'
    if any(x is not None and len(x) > 8000 for x in b):
        return tipo + '(max)', [plp(x) for x in b]
    return tipo, [b'\xFF\xFF' if x is None else struct.pack('<H', len(x)) + x for x in b]


def data_hora_tds(v):
    """A date kept as text, as a datetime column's value (days since 1900 and
    three-hundredths of a second); the empty text is 1900-01-01, as a server
    stores it. None for a text that is no date."""
    if v == '':
        return b'\x08' + struct.pack('<iI', 0, 0)
    if type(v) is int and 19000101 <= v <= 99991231:
        # "yyyymmdd" given to a date column that keeps it as a number
        v = '%04d-%02d-%02d' % (v // 10000, v // 100 % 100, v % 100)
    try:
        d = datetime.datetime.fromisoformat(v)
    except (TypeError, ValueError):
        return None
    dias = (d.date() - datetime.date(1900, 1, 1)).days
    tiques = round(((d.hour * 3600 + d.minute * 60 + d.second) * 1000000 + d.microsecond) * 3 / 10000)
    return b'\x08' + struct.pack('<iI', dias, tiques)


def codifica_coluna(tipo, valores):
    """The values encoded for a column of `tipo`; None when one does not fit it."""
    if tipo in ('int', 'bigint', 'float', 'money'):
        if any(v is not None and type(v) not in (int, float) for v in valores):
            return None
        if tipo in ('int', 'bigint') and any(type(v) is float for v in valores):
            tipo = 'float'
    if tipo == 'int' and any(v is not None and not INT32[0] <= v <= INT32[1] for v in valores):
        tipo = 'bigint'
    if tipo == 'int':
        return tipo, [b'\x00' if v is None else b'\x04' + struct.pack('<i', v) for v in valores]
    if tipo == 'bigint':
        return tipo, [b'\x00' if v is None else b'\x08' + struct.pack('<q', v) for v in valores]
    if tipo == 'float':
        return tipo, [b'\x00' if v is None else b'\x08' + struct.pack('<d', v) for v in valores]
    if tipo == 'money':
        r = []
        for v in valores:
            if v is None:
                r.append(b'\x00')
            else:
                u = int((decimal.Decimal(repr(v)) * 10000).to_integral_value(decimal.ROUND_HALF_EVEN))
                r.append(b'\x08' + struct.pack('<iI', u >> 32, u & 0xFFFFFFFF))
        return tipo, r
    if tipo == 'datetime':
        r = []
        for v in valores:
            if v is None:
                r.append(b'\x00')
                continue
            b = data_hora_tds(v) if type(v) in (str, int) else None
            if b is None:
                return None
            r.append(b)
        return tipo, r
    if tipo == 'varbinary':
        if any(v is not None and type(v) is not bytes for v in valores):
            return None
        if any(v is not None and len(v) > 8000 for v in valores):
            return 'varbinary(max)', [plp(v) for v in valores]
        return tipo, [b'\xFF\xFF' if v is None else struct.pack('<H', len(v)) + v for v in valores]
    if tipo == 'varchar':
        return coluna_de_texto(valores)
    return None


def resultado_dados(colunas, linhas):
    """COLMETADATA and ROW tokens of a result; `colunas` are (name, type)
    pairs, the type that of the column the result names (None for an
    expression: then the values choose it)."""
    metas = []
    por_coluna = []
    for i, (nome, tipo) in enumerate(colunas):
        valores = [l[i] for l in linhas]
        r = codifica_coluna(tipo, valores) if tipo else None
        if r is None:
            r = codifica_coluna(tipo_dos_valores(valores), valores)
        tipo, cod = r
        metas.append(meta_coluna(nome, tipo))
        por_coluna.append(cod)
    partes = [b'\x81', struct.pack('<H', len(colunas))] + metas
    for linha in zip(*por_coluna) if por_coluna else []:
        partes.append(b'\xD1')
        partes.extend(linha)
    return b''.join(partes)


DATA_HORA_ISO = re.compile(r'^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2}(?:\.\d{1,7})?)?$')


def data_como_guardada(v):
    """A date, or a date and time, as a datetime column keeps it, written as
    the embedded engine writes its dates: "yyyy-mm-dd", with " hh:mm:ss" when
    the time is not midnight and its milliseconds when it has them. None for
    a text that is no date."""
    try:
        d = datetime.datetime.fromisoformat(v[:23])
    except ValueError:
        return None
    texto = d.strftime('%Y-%m-%d')
    if d.time() != datetime.time(0):
        texto += d.strftime(' %H:%M:%S')
        if d.microsecond:
            texto += '.%03d' % (d.microsecond // 1000)
    return texto


def valor_para_dados(tipo, v):
    """A parameter's value as the embedded engine binds it: amounts whole as
    integers and otherwise as reals, bytes as blobs, a date (bound as one, or
    as ISO text of a date and time) in one form whichever way it came, as a
    server keeps it, the rest as it came."""
    if v is None:
        return None
    if tipo in ('decimal', 'money'):
        d = decimal.Decimal(v)
        return int(d) if d == d.to_integral_value() else float(d)
    if tipo in ('varbinary', 'binary', 'image', 'binario'):
        return bytes.fromhex(v)
    if tipo in ('date', 'datetime', 'smalldatetime') or (
            tipo in ('varchar', 'nvarchar', 'char', 'nchar') and isinstance(v, str) and DATA_HORA_ISO.match(v)):
        return data_como_guardada(v) or v
    return v


def pagina_da_colacao(sql, paginas):
    """What COLLATIONPROPERTY(COALESCE(...), 'CodePage') gives where the
    collations it names have the code pages of `paginas` (None: unreadable)."""
    s = (sql or '').upper()
    termos = sorted((s.find(termo), chave) for termo, chave in
                    (('DATABASEPROPERTYEX', 'base'), ('SQL_VARIANT_PROPERTY', 'sessao'), ('SERVERPROPERTY', 'servidor'))
                    if termo in s)
    for _, chave in termos:
        if paginas.get(chave) is not None:
            return paginas[chave]
    return None


def regra_de(sql, valores):
    s = (sql or '').lower()
    for r in regras:
        if 'contem' in r and 'corta' not in r and r['contem'].lower() in s and (
                'quando' not in r or r['quando'] in valores):
            return r
    return None


def presa_desta_vez(sql, valores):
    """The "bloqueia" rule whose row `sql` meets still held this time, and
    the how-manyth request of that rule this is; (None, 0) when none."""
    s = (sql or '').lower()
    for r in regras:
        if 'bloqueia' in r and r['contem'].lower() in s and ('quando' not in r or r['quando'] in valores):
            with trinco:
                r['_presas'] = r.get('_presas', 0) + 1
                vez = r['_presas']
            if vez <= r['bloqueia']:
                return r, vez
    return None, 0


class LigacaoCortada(Exception):
    pass


def corta_se_for_a_vez(sql):
    """Drops the connection (raises LigacaoCortada) when `sql` is the request a
    "corta" rule counts up to."""
    s = (sql or '').lower()
    for r in regras:
        if 'corta' in r and r['contem'].lower() in s:
            with trinco:
                r['_vistas'] = r.get('_vistas', 0) + 1
                vez = r['_vistas'] == r['corta']
            if vez:
                escreve({'evento': 'corte', 'sql': sql})
                raise LigacaoCortada()


def login_desta_vez(base):
    """The "login" rule that refuses or cuts this login to `base`, counting
    the logins each rule with "vez" has seen; None when the login opens."""
    achada = None
    for r in regras:
        if r.get('login') not in ('recusado', 'cortado'):
            continue
        if r.get('base', base or '').lower() != (base or '').lower():
            continue
        if 'vez' in r:
            with trinco:
                r['_logins'] = r.get('_logins', 0) + 1
                desta = r['_logins'] == r['vez']
        else:
            desta = True
        if desta and achada is None:
            achada = r
    return achada


# ---- Texts read as dates --------------------------------------------------------

HORA = r'(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,7}))?)?)?'
SEM_SEPARADORES = re.compile(r'^(\d{4})(\d{2})(\d{2})' + HORA + '$')
ISO_8601 = re.compile(r'^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,7}))?)?$')
ANO_PRIMEIRO = re.compile(r'^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})' + HORA + '$')
ANO_ULTIMO = re.compile(r'^(\d{1,2})[-/.](\d{1,2})[-/.](\d{4})' + HORA + '$')


def como_data(texto):
    """The date-time a datetime column stores for `texto` under the session's
    date format, "erro 242" where it reads no valid date, None for a text that
    is no date."""
    t = texto.strip()
    if not t:
        return '1900-01-01 00:00:00'
    m = SEM_SEPARADORES.match(t) or ISO_8601.match(t)
    if m:
        a, me, d = m.group(1), m.group(2), m.group(3)
    elif ANO_PRIMEIRO.match(t):
        m = ANO_PRIMEIRO.match(t)
        a, me, d = m.group(1), m.group(2), m.group(3)
        if FORMATO_DATA in ('dmy', 'dym', 'ydm'):
            me, d = d, me
    elif ANO_ULTIMO.match(t):
        m = ANO_ULTIMO.match(t)
        me, d, a = m.group(1), m.group(2), m.group(3)
        if FORMATO_DATA in ('dmy', 'dym', 'ydm'):
            me, d = d, me
    else:
        return None
    hora = [int(x) if x else 0 for x in m.groups()[3:6]]
    try:
        return datetime.datetime(int(a), int(me), int(d), *hora).strftime('%Y-%m-%d %H:%M:%S')
    except ValueError:
        return 'erro 242'


def data_recusada(valores):
    """In a day-first session, the text of a date and time that reads no valid
    date: the server stops the statement there (error 242)."""
    if FORMATO_DATA == 'mdy':
        return False
    for tipo, v in valores:
        if tipo in ('varchar', 'nvarchar', 'char', 'nchar') and isinstance(v, str) and ':' in v \
                and como_data(v) == 'erro 242':
            return True
    return False


def data_hora(dias, tiques_300):
    momento = datetime.datetime(1900, 1, 1) + datetime.timedelta(days=dias, milliseconds=round(tiques_300 * 10 / 3))
    return momento.strftime('%Y-%m-%d %H:%M:%S.') + '%03d' % (momento.microsecond // 1000)


# ---- Parameters of a remote procedure call -----------------------------------

class Leitor:
    def __init__(self, dados):
        self.d = dados
        self.p = 0

    def toma(self, n):
        b = self.d[self.p:self.p + n]
        self.p += n
        return b

    def u8(self):
        return self.toma(1)[0]

    def u16(self):
        return struct.unpack('<H', self.toma(2))[0]

    def u32(self):
        return struct.unpack('<I', self.toma(4))[0]

    def fim(self):
        return self.p >= len(self.d)


FIXOS = {0x30: (1, 'tinyint'), 0x32: (1, 'bit'), 0x34: (2, 'smallint'), 0x38: (4, 'int'), 0x7F: (8, 'bigint'),
         0x3E: (8, 'float'), 0x3B: (4, 'real'), 0x3C: (8, 'money'), 0x7A: (4, 'smallmoney'),
         0x3D: (8, 'datetime'), 0x3A: (4, 'smalldatetime'), 0x1F: (0, 'null')}


def inteiro(b):
    return int.from_bytes(b, 'little', signed=True)


def le_parametro(r):
    nome = r.toma(r.u8() * 2).decode('utf-16-le')
    r.u8()  # status
    tipo = r.u8()
    if tipo in FIXOS:
        n, t = FIXOS[tipo]
        b = r.toma(n)
        if t in ('tinyint', 'bit', 'smallint', 'int', 'bigint'):
            return nome, t, inteiro(b)
        if t == 'float':
            return nome, t, struct.unpack('<d', b)[0]
        if t == 'datetime':
            return nome, t, data_hora(inteiro(b[:4]), int.from_bytes(b[4:], 'little'))
        return nome, t, b.hex()
    if tipo in (0x26, 0x68, 0x6D, 0x6E, 0x6F, 0x24):
        r.u8()
        n = r.u8()
        b = r.toma(n)
        if n == 0:
            return nome, {0x26: 'int', 0x68: 'bit', 0x6D: 'float', 0x6E: 'money', 0x6F: 'datetime', 0x24: 'guid'}[tipo], None
        if tipo == 0x26:
            return nome, {1: 'tinyint', 2: 'smallint', 4: 'int', 8: 'bigint'}[n], inteiro(b)
        if tipo == 0x68:
            return nome, 'bit', b[0]
        if tipo == 0x6D:
            return nome, 'float', struct.unpack('<d' if n == 8 else '<f', b)[0]
        if tipo == 0x6E:
            u = (inteiro(b[:4]) << 32) | int.from_bytes(b[4:], 'little') if n == 8 else inteiro(b)
            return nome, 'money', str(decimal.Decimal(u) / 10000)
        if tipo == 0x6F and n == 8:
            return nome, 'datetime', data_hora(inteiro(b[:4]), int.from_bytes(b[4:], 'little'))
        return nome, 'binario', b.hex()
    if tipo in (0x6A, 0x6C):
        r.u8()
        r.u8()
        escala = r.u8()
        n = r.u8()
        if n == 0:
            return nome, 'decimal', None
        b = r.toma(n)
        v = int.from_bytes(b[1:], 'little')
        texto = str(v).rjust(escala + 1, '0')
        if escala:
            texto = texto[:-escala] + '.' + texto[-escala:]
        return nome, 'decimal', ('' if b[0] else '-') + texto
    if tipo == 0x28:
        n = r.u8()
        if n == 0:
            return nome, 'date', None
        dias = int.from_bytes(r.toma(3), 'little')
        return nome, 'date', (datetime.date(1, 1, 1) + datetime.timedelta(days=dias)).isoformat()
    if tipo in (0x29, 0x2A, 0x2B):
        r.u8()
        n = r.u8()
        return nome, {0x29: 'time', 0x2A: 'datetime2', 0x2B: 'datetimeoffset'}[tipo], (r.toma(n).hex() if n else None)
    if tipo in (0xA7, 0xAF, 0xE7, 0xEF, 0xA5, 0xAD):
        maximo = r.u16()
        if tipo in (0xA7, 0xAF, 0xE7, 0xEF):
            r.toma(5)
        if maximo == 0xFFFF:
            total = struct.unpack('<Q', r.toma(8))[0]
            b = None
            if total != 0xFFFFFFFFFFFFFFFF:
                b = b''
                while True:
                    n = r.u32()
                    if n == 0:
                        break
                    b += r.toma(n)
        else:
            n = r.u16()
            b = None if n == 0xFFFF else r.toma(n)
        return nome, texto_de(tipo, b)
    if tipo in (0x23, 0x63, 0x22):
        r.u32()
        if tipo != 0x22:
            r.toma(5)
        n = r.u32()
        b = None if n == 0xFFFFFFFF else r.toma(n)
        return nome, texto_de(tipo, b)
    raise ValueError('tipo TDS desconhecido 0x%02x' % tipo)


def texto_de(tipo, b):
    nome = {0xA7: 'varchar', 0xAF: 'char', 0xE7: 'nvarchar', 0xEF: 'nchar', 0xA5: 'varbinary', 0xAD: 'binary',
            0x23: 'text', 0x63: 'ntext', 0x22: 'image'}[tipo]
    if b is None:
        return nome, None
    if tipo in (0xE7, 0xEF, 0x63):
        return nome, b.decode('utf-16-le')
    if tipo in (0xA7, 0xAF, 0x23):
        return nome, b.decode('cp1252', 'replace')
    return nome, b.hex()


def parametros(corpo):
    r = Leitor(corpo)
    if r.u16() == 0xFFFF:
        proc = {2: 'sp_cursoropen', 10: 'sp_executesql', 11: 'sp_prepare', 12: 'sp_execute', 13: 'sp_prepexec', 15: 'sp_unprepare'}.get(r.u16(), 'proc')
    else:
        r.p -= 2
        proc = r.toma(r.u16() * 2).decode('utf-16-le')
    r.u16()
    lista = []
    d = corpo
    fim = len(d)
    p = r.p
    while p < fim:
        # The kinds every row binds (short texts, whole numbers, amounts)
        # read here in one go; the rest by le_parametro.
        n = d[p]
        q = p + 2 + 2 * n
        tipo = d[q]
        if tipo == 0xA7 and d[q + 1:q + 3] != b'\xFF\xFF':
            comprimento = d[q + 8] | d[q + 9] << 8
            if comprimento == 0xFFFF:
                lista.append((d[p + 1:q - 1].decode('utf-16-le'), 'varchar', None))
                p = q + 10
            else:
                lista.append((d[p + 1:q - 1].decode('utf-16-le'), 'varchar',
                              d[q + 10:q + 10 + comprimento].decode('cp1252', 'replace')))
                p = q + 10 + comprimento
            continue
        if tipo == 0x26:
            comprimento = d[q + 2]
            nome = d[p + 1:q - 1].decode('utf-16-le')
            if comprimento == 0:
                lista.append((nome, 'int', None))
            else:
                lista.append((nome, {1: 'tinyint', 2: 'smallint', 4: 'int', 8: 'bigint'}[comprimento],
                              int.from_bytes(d[q + 3:q + 3 + comprimento], 'little', signed=True)))
            p = q + 3 + comprimento
            continue
        r.p = p
        x = le_parametro(r)
        if len(x) == 2:  # texts come back as (nome, (tipo, valor))
            x = (x[0], x[1][0], x[1][1])
        lista.append(x)
        p = r.p
    return proc, lista


def valor_registado(tipo, v):
    r = {'tipo': tipo, 'valor': v}
    # Where the statements run, the data holds what a date column kept.
    if not DADOS and isinstance(v, str) and tipo in ('varchar', 'nvarchar', 'char', 'nchar'):
        d = como_data(v)
        if d is not None:
            r['como_data'] = d
    return r


# ---- One client connection -----------------------------------------------------

def texto_do_login(p, onde, cifrado=False):
    """A text of the login packet by the offset and length at `onde`; the
    password comes with each byte's halves swapped and XORed with 0xA5."""
    inicio, n = struct.unpack('<HH', p[onde:onde + 4])
    b = p[inicio:inicio + 2 * n]
    if cifrado:
        b = bytes((((x ^ 0xA5) & 0x0F) << 4) | ((x ^ 0xA5) >> 4) for x in b)
    return b.decode('utf-16-le')


class Sessao:
    def __init__(self, ligacao):
        self.c = ligacao
        self.buffer = b''
        self.preparadas = {}
        self.dados = execucao_tsql.Execucao(DADOS, OPCOES_SESSAO) if DADOS else None
        self.transaccoes = 0
        # The session's LOCK_TIMEOUT in ms; -1, the server's default: a lock
        # is waited for until it is let go.
        self.tempo_bloqueio = -1

    def le_pacote(self, espera=None):
        """One whole message (type, payload); None at the end; 'tempo' when
        `espera` seconds pass without one."""
        mensagem = b''
        while True:
            while len(self.buffer) < 8 or len(self.buffer) < struct.unpack('>H', self.buffer[2:4])[0]:
                if espera is not None:
                    pronto, _, _ = select.select([self.c], [], [], espera)
                    if not pronto:
                        return 'tempo'
                d = self.c.recv(65536)
                if not d:
                    return None
                self.buffer += d
            tipo, estado, comprimento = struct.unpack('>BBH', self.buffer[:4])
            mensagem += self.buffer[8:comprimento]
            self.buffer = self.buffer[comprimento:]
            if estado & 1:
                return tipo, mensagem

    def envia(self, dados):
        self.c.sendall(pacote(4, dados))

    def espera(self, segundos):
        """Waits as a long statement would; True when a cancel came first."""
        limite = time.time() + segundos
        while time.time() < limite:
            m = self.le_pacote(espera=max(0.0, limite - time.time()))
            if m == 'tempo' or m is None:
                return False
            if m[0] == 0x06:
                escreve({'evento': 'cancelamento'})
                self.envia(done(0xFD, 0x20))
                return True
        return False

    def responde(self, sql, rpc, valores=()):
        """The answer to a statement, as tokens; None when a cancel came instead.
        `valores` are (type, value) pairs."""
        corta_se_for_a_vez(sql)
        if not rpc:
            m = re.search(r'\bSET\s+LOCK_TIMEOUT\s+(-?\d+)', sql or '', re.IGNORECASE)
            if m:
                self.tempo_bloqueio = int(m.group(1))
        presa, vez = presa_desta_vez(sql, [v for (_, v) in valores])
        if presa is not None:
            return self.linha_presa(sql, rpc, presa, vez)
        if self.dados:
            return self.responde_dados(sql, rpc, valores)
        regra = regra_de(sql, [v for (_, v) in valores])
        if regra is None and re.match(r'\s*SELECT\s+@@TRANCOUNT\b', sql or '', re.IGNORECASE):
            # The transactions the session holds open, as its requests left them.
            regra = {'colunas': [['Transaccoes', 'int']], 'linhas': [[self.transaccoes]]}
        t = b''
        linhas = 0
        falhou = False
        if regra and regra.get('aviso'):
            # Sent ahead, in a packet that does not end the answer: the
            # client reads it while the statement still runs.
            numero, texto = regra['aviso']
            corpo = aviso_token(numero, texto)
            self.c.sendall(struct.pack('>BBHHBB', 4, 0, len(corpo) + 8, 0, 1, 0) + corpo)
        if regra and 'paginas' in regra:
            regra = dict(regra, linhas=[[pagina_da_colacao(sql, regra['paginas'])]])
        if regra and regra.get('espera'):
            if self.espera(regra['espera']):
                return None
        if data_recusada(valores):
            regra = {'erro': [242, 'The conversion of a varchar data type to a datetime data type resulted in an '
                                   'out-of-range value.']}
        if regra and regra.get('erro'):
            numero, texto = regra['erro']
            t += erro_token(numero, texto)
            falhou = True
        elif regra and 'colunas' in regra:
            r, linhas = resultado(regra)
            t += r
        if rpc:
            if 'colunas' in (regra or {}) and not falhou:
                t += done(0xFF, 0x11, linhas)
            elif falhou:
                t += done(0xFF, 0x03, 0)
            else:
                t += done(0xFF, 0x11, (regra or {}).get('afectadas', 1))
        else:
            t += done(0xFD, 0x12 if falhou else 0x10, linhas if regra and 'colunas' in regra else 1)
        return t

    def linha_presa(self, sql, rpc, regra, vez):
        """A request that meets a row another session holds: it waits as long
        as the session's LOCK_TIMEOUT and fails with error 1222, having changed
        nothing; None when the client cancels first."""
        escreve({'evento': 'bloqueio', 'sql': sql, 'vez': vez})
        if 'colunas' in regra:
            # A read sends its columns before its rows: the client has them
            # while the server still waits for the row.
            corpo = resultado(dict(regra, linhas=[]))[0]
            self.c.sendall(struct.pack('>BBHHBB', 4, 0, len(corpo) + 8, 0, 1, 0) + corpo)
        espera = self.tempo_bloqueio / 1000 if self.tempo_bloqueio >= 0 else PRAZO - time.time()
        if self.espera(espera):
            return None
        erro = execucao_tsql.ErroServidor(1222, 'Lock request time out period exceeded.')
        desfez = self.dados.recusa(erro) if self.dados else False
        t = erro_token(erro.numero, erro.texto)
        if desfez:
            t += transaccao_desfeita()
        return t + done(0xFF if rpc else 0xFD, 0x03 if rpc else 0x02, 0)

    def responde_dados(self, sql, rpc, valores):
        """The answer of the statements run on the data."""
        feitas = []
        falha = None
        try:
            for r in self.dados.executa(sql or '', [valor_para_dados(t, v) for (t, v) in valores], rpc):
                feitas.append(r)
        except execucao_tsql.ErroServidor as e:
            falha = e
            escreve({'evento': 'erro', 'sql': sql, 'traduzido': getattr(e, 'traduzido', None), 'numero': e.numero,
                     'texto': e.texto})
        partes = []
        token = 0xFF if rpc else 0xFD
        for i, (colunas, linhas, conta) in enumerate(feitas):
            if colunas is not None:
                partes.append(resultado_dados(colunas, linhas))
            ultima = i == len(feitas) - 1 and falha is None
            estado = (0 if ultima and not rpc else 0x01) | (0x10 if conta is not None else 0)
            partes.append(done(token, estado, conta or 0))
        if falha is not None:
            partes.append(erro_token(falha.numero, falha.texto))
            if getattr(falha, 'desfez', False):
                partes.append(transaccao_desfeita())
            partes.append(done(token, 0x02 | (0x01 if rpc else 0), 0))
        elif not feitas:
            partes.append(done(token, 0x01 if rpc else 0, 0))
        return b''.join(partes)

    def trata_rpc(self, p):
        cabecalhos = struct.unpack('<I', p[:4])[0]
        proc, lista = parametros(p[cabecalhos:])
        evento = {'evento': 'rpc', 'proc': proc}
        valores = []
        sql = None
        if proc in ('sp_prepexec', 'sp_prepare'):
            evento['declaracoes'] = lista[1][2] if len(lista) > 1 else None
            sql = lista[2][2] if len(lista) > 2 else None
            pega = len(self.preparadas) + 1
            self.preparadas[pega] = sql
            evento['pega'] = pega
            valores = lista[3:] if proc == 'sp_prepexec' else []
        elif proc == 'sp_execute':
            pega = lista[0][2]
            evento['pega'] = pega
            sql = self.preparadas.get(pega)
            valores = lista[1:]
        elif proc == 'sp_unprepare':
            evento['pega'] = lista[0][2] if lista else None
        elif proc == 'sp_executesql':
            sql = lista[0][2] if lista else None
            evento['declaracoes'] = lista[1][2] if len(lista) > 1 else None
            valores = lista[2:]
        else:
            valores = lista
        evento['sql'] = sql
        evento['valores'] = [valor_registado(t, v) for (_, t, v) in valores]
        escreve(evento)
        t = b''
        if proc in ('sp_prepexec', 'sp_execute', 'sp_executesql'):
            r = self.responde(sql, True, [(t, v) for (_, t, v) in valores])
            if r is None:
                return
            t += r
        t += b'\x79' + struct.pack('<i', 0)
        if proc in ('sp_prepexec', 'sp_prepare'):
            t += b'\xAC' + struct.pack('<H', 0) + b_varchar('@handle') + b'\x01' + struct.pack('<IH', 0, 0) \
                + b'\x26\x04' + b'\x04' + struct.pack('<i', evento['pega'])
        t += done(0xFE)
        self.envia(t)

    def corre(self):
        while time.time() < PRAZO:
            m = self.le_pacote()
            if m is None:
                return
            tipo, p = m
            if tipo == 0x12:
                self.c.sendall(resposta_prelogin())
            elif tipo == 0x10:
                base = texto_do_login(p, 68)
                escreve({'evento': 'login', 'base': base, 'login': texto_do_login(p, 40),
                         'password': texto_do_login(p, 44, True)})
                regra = login_desta_vez(base)
                if regra is not None and regra['login'] == 'cortado':
                    escreve({'evento': 'corte', 'base': base})
                    raise LigacaoCortada()
                if regra is not None:
                    self.c.sendall(pacote(4, erro_token(*regra['erro']) + done(0xFD, 0x02)))
                    return
                if self.dados:
                    try:
                        self.dados.usa(base or 'master')
                    except execucao_tsql.ErroServidor:
                        self.c.sendall(pacote(4, erro_token(4060, 'Cannot open database "%s" requested by the '
                                                                  'login. The login failed.' % base)
                                              + done(0xFD, 0x02)))
                        return
                self.c.sendall(resposta_login(base))
            elif tipo == 0x01:
                cabecalhos = struct.unpack('<I', p[:4])[0]
                sql = p[cabecalhos:].decode('utf-16-le', 'replace')
                escreve({'evento': 'lote', 'sql': sql})
                r = self.responde(sql, False)
                if r is not None:
                    self.envia(r)
            elif tipo == 0x03:
                self.trata_rpc(p)
            elif tipo == 0x0E:
                corpo = p[struct.unpack('<I', p[:4])[0]:]
                pedido = struct.unpack('<H', corpo[:2])[0]
                escreve({'evento': 'transaccao', 'pedido': {5: 'inicio', 7: 'confirma', 8: 'desfaz'}.get(pedido, str(pedido))})
                # A commit or rollback may ask for the next transaction to begin at once.
                continua = pedido in (7, 8) and len(corpo) > 3 + 2 * corpo[2] and corpo[3 + 2 * corpo[2]] == 1
                t = b''
                if self.dados:
                    try:
                        if pedido == 5:
                            self.dados.inicia()
                        elif pedido == 7:
                            self.dados.confirma(continua)
                        elif pedido == 8:
                            self.dados.desfaz(continua)
                    except Exception as e:
                        escreve({'evento': 'erro', 'pedido': pedido, 'texto': str(e)})
                        self.envia(erro_token(3902, str(e)) + done(0xFD, 0x02))
                        continue
                if pedido == 5:
                    self.transaccoes = 1
                elif pedido in (7, 8):
                    self.transaccoes = 1 if continua else 0
                if pedido == 5:
                    corpo = bytes([8, 8]) + b'\x01' * 8 + bytes([0])
                    t += b'\xE3' + struct.pack('<H', len(corpo)) + corpo
                elif pedido in (7, 8):
                    corpo = bytes([9 if pedido == 7 else 10, 0, 8]) + b'\x01' * 8
                    t += b'\xE3' + struct.pack('<H', len(corpo)) + corpo
                    if continua:
                        corpo = bytes([8, 8]) + b'\x01' * 8 + bytes([0])
                        t += b'\xE3' + struct.pack('<H', len(corpo)) + corpo
                self.envia(t + done())
            elif tipo == 0x06:
                escreve({'evento': 'cancelamento'})
                self.envia(done(0xFD, 0x20))
            else:
                self.envia(done())


def atende(ligacao):
    if any(r.get('ligacao') == 'recusada' for r in regras):
        escreve({'evento': 'recusada'})
        ligacao.close()
        return
    if any(r.get('ligacao') == 'muda' for r in regras):
        escreve({'evento': 'muda'})
        try:
            while ligacao.recv(65536):
                pass
        except OSError:
            pass
        ligacao.close()
        return
    sessao = None
    try:
        sessao = Sessao(ligacao)
        sessao.corre()
    except (OSError, ValueError, IndexError, struct.error) as e:
        escreve({'evento': 'falha', 'texto': str(e)})
    except LigacaoCortada:
        pass
    finally:
        if sessao is not None and sessao.dados:
            sessao.dados.fecha()
        ligacao.close()


def vigia_entrada():
    # The test that started the server has ended when its end of the pipe closes.
    try:
        sys.stdin.read()
    finally:
        global PRAZO
        PRAZO = 0


def main():
    s = socket.socket()
    s.bind(('127.0.0.1', 0))
    s.listen(16)
    s.settimeout(0.5)
    print('PORTA %d' % s.getsockname()[1], flush=True)
    threading.Thread(target=vigia_entrada, daemon=True).start()
    while time.time() < PRAZO:
        try:
            c, _ = s.accept()
        except socket.timeout:
            continue
        threading.Thread(target=atende, args=(c,), daemon=True).start()


if __name__ == '__main__':
    main()
