#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo installations (demo/) when there are none and
# starts the program on one of them.
#   scripts/run.sh [consorcio|municipio|entidade|corvane]      (default: consorcio)
set -euo pipefail
cd "$(dirname "$0")/.."

QUAL="${1:-consorcio}"
case "$QUAL" in
  consorcio|municipio|entidade|corvane) ;;
  *) echo "usage: $0 [consorcio|municipio|entidade|corvane]" >&2; exit 2 ;;
esac

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target vornex

DEMO="$PWD/demo"
# Only the installations that are missing are created; existing ones keep their rows.
FALTAM=()
for q in consorcio municipio entidade corvane; do
  [ -f "$DEMO/$q/vornex.conf" ] || FALTAM+=("$q")
done
if [ ${#FALTAM[@]} -gt 0 ]; then
  ./scripts/cria-demo.sh "$DEMO" "${FALTAM[@]}"
fi

# Installations created before the update site was part of the demo get it.
for q in consorcio municipio entidade; do
  grep -q '^SITEATUALIZACAO=' "$DEMO/$q/vornex.conf" ||
    printf 'SITEATUALIZACAO=ftp://cune05:demo@127.0.0.1:2121/atualizacao\r\n' >>"$DEMO/$q/vornex.conf"
done

# Authorizations finalized at the municipality are uploaded to this server.
./scripts/ftp-demo.sh "$DEMO" || true
# The registry base the municipality and the provider receive at start-up.
if [ ! -f "$DEMO/ftp/cune/BaseCUNE.xml" ]; then
  ./build/vornex --pasta "$DEMO/consorcio" --enviar-base >/dev/null || echo "the registry base was not published" >&2
fi

echo "Registry base: scripts/run.sh consorcio (Administrativo › Envio de Base para Municípios/Entidades) ->"
echo "municipio and entidade receive it at start-up (or: build/vornex --pasta demo/municipio --receber-base)."
echo "Whole cycle: scripts/run.sh municipio (authorize, F10 sends) -> scripts/run.sh entidade (type the key,"
echo "Confirma) -> scripts/run.sh consorcio (Administrativo › Recepção de Base de Município/Entidades)."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No desktop display found. The demo installations are ready in $DEMO."
  echo "To run the program on a virtual display:  xvfb-run -a ./build/vornex --pasta demo/$QUAL"
  exit 0
fi
exec ./build/vornex --pasta "$DEMO/$QUAL"
