#!/usr/bin/env bash
# Creates the demo installations under DIR: the CUNE consortium (DIR/consorcio), its member
# municipality Porto Alegre (DIR/municipio), its provider Clínica Saúde Integral (DIR/entidade),
# each with its vornex.conf, a new embedded database and the sample rows, and a consortium under
# the CORVANE profile (DIR/corvane), the one that books appointments (menu Agenda).
#   scripts/cria-demo.sh DIR [consorcio|municipio|entidade|corvane ...]   (default: all four)
set -euo pipefail
cd "$(dirname "$0")/.."
DEMO="${1:-$PWD/demo}"
shift || true
QUAIS=("$@")
if [ ${#QUAIS[@]} -eq 0 ]; then
  QUAIS=(consorcio municipio entidade corvane)
fi
mkdir -p "$DEMO"
DEMO="$(cd "$DEMO" && pwd)"

# cria PASTA USUARIO [more GERAL lines...]
cria() {
  local pasta="$DEMO/$1" usuario="$2"
  shift 2
  mkdir -p "$pasta"
  {
    echo "[GERAL]"
    echo "DATABASE=$pasta/vornex.fdb"
    echo "USUARIO=$usuario"
    echo "CONSORCIO=${PERFIL:-CUNE}"
    # The demo FTP server of scripts/ftp-demo.sh.
    echo "FTPHOST=127.0.0.1"
    echo "PORTA=2121"
    echo "FTPSENHA=demo"
    echo "FTPTEMPOTOTAL=20"
    # The version document is served by the same demo server (scripts/ftp-demo.sh writes it).
    echo "SITEATUALIZACAO=ftp://cune05:demo@127.0.0.1:2121/atualizacao"
    for l in "$@"; do echo "$l"; done
  } | sed 's/$/\r/' > "$pasta/vornex.conf"
  rm -f "$pasta/vornex.fdb"
  ./build/vornex --pasta "$pasta" --novo-banco "$pasta/vornex.fdb" >/dev/null
  # The sample rows are UTF-8 text; the connection converts them to the database's WIN1252.
  isql-fb -q -user SYSDBA -password "${VORNEX_DB_SENHA:-masterkey}" -ch UTF8 "$pasta/vornex.fdb" \
    -i scripts/demo/dados.sql
  if [ -f "scripts/demo/$(basename "$pasta").sql" ]; then
    isql-fb -q -user SYSDBA -password "${VORNEX_DB_SENHA:-masterkey}" -ch UTF8 "$pasta/vornex.fdb" \
      -i "scripts/demo/$(basename "$pasta").sql"
  fi
  cp scripts/demo/logoconsorcio.jpg "$pasta/"
}

for q in "${QUAIS[@]}"; do
  case "$q" in
    consorcio) cria consorcio CUNE "ENDERECO=RUA DOS ANDRADAS" NUMERO=1234 "CIDADE=PORTO ALEGRE" UF=RS \
                 CNPJCPF=12.345.678/0001-90 "CONTATO=(51) 3210-4455" "RESPONSAVEL=HELENA MACHADO" \
                 CARGORESP=PRESIDENTE "DESCTAXA=TAXA DE ADMINISTRACAO MENSAL" CNES=2233446
               # The SIGTAP tables to import (no web folder configured: the files in sigtap/ are used).
               mkdir -p "$DEMO/consorcio/sigtap"
               cp scripts/demo/sigtap/* "$DEMO/consorcio/sigtap/" ;;
    municipio) cria municipio M4314902 CEP=90010000 "PREFEITURA=PREFEITURA MUNICIPAL DE PORTO ALEGRE"
               # Patient registers to import (Utilitários › Importação Cadastro Municipal / SEPIN).
               cp scripts/demo/cadastro-municipal.txt "$DEMO/municipio/"
               rm -f "$DEMO/municipio/BDSEPIN.FDB"
               sed "s|@BANCO@|$DEMO/municipio/BDSEPIN.FDB|" scripts/demo/sepin.sql |
                 isql-fb -q -user SYSDBA -password "${VORNEX_DB_SENHA:-masterkey}" -ch UTF8 ;;
    corvane) PERFIL=CORVANE cria corvane CUNE "CIDADE=PORTO ALEGRE" UF=RS CNPJCPF=12.345.678/0001-90
             isql-fb -q -user SYSDBA -password "${VORNEX_DB_SENHA:-masterkey}" -ch UTF8 "$DEMO/corvane/vornex.fdb" \
               -i scripts/demo/consorcio.sql ;;
    entidade) cria entidade E1 ;;
    *) echo "unknown installation: $q" >&2; exit 2 ;;
  esac
done

echo "Demo installations created in $DEMO: ${QUAIS[*]}"
echo "  consorcio  the CUNE consortium (registries, billing)"
echo "  municipio  municipality 4314902 of the consortium (patients, authorizations, care units)"
echo "  entidade   provider 1, Clínica Saúde Integral (attendance of the authorizations sent to it)"
echo "  corvane    a consortium under the CORVANE profile: Agenda › Agendamento books appointments"
echo "Log in with user demo, password demo123 (admin / admin123 may also keep the care units)."
echo "municipio: Utilitários › Unificar Cadastros Duplicados merges the patients registered twice; the"
echo "  imports read $DEMO/municipio/cadastro-municipal.txt and $DEMO/municipio/BDSEPIN.FDB."
echo
echo "The whole cycle, with the demo FTP server running (scripts/ftp-demo.sh):"
echo "  0. consorcio: Administrativo › Envio de Base para Municípios/Entidades publishes the registries"
echo "     (or: vornex --pasta $DEMO/consorcio --enviar-base); municipio and entidade receive them when they"
echo "     start on a weekday, from Municípios › Recepção de Base Cadastral / Entidades › Recepção de Base, or"
echo "     with vornex --pasta $DEMO/municipio --receber-base. A price changed in Cadastro de Procedimentos"
echo "     reaches them this way."
echo "  1. municipio: Municípios › Autorização de Procedimentos, patient 1 at entity 1, professional 1;"
echo "     F10 finalizes, prints and sends the authorization (or: vornex --pasta $DEMO/municipio --transmitir)."
echo "  2. entidade:  Entidades › Realização de Procedimentos, type the printed key, Cód.Prof. 1, Confirma."
echo "  3. consorcio: Administrativo › Recepção de Base de Município/Entidades, \"Clique para baixar arquivos\""
echo "     (or: vornex --pasta $DEMO/consorcio --receber); Administrativo › Lançamento de Procedimentos"
echo "     shows the consortium's own entries and glosas."
