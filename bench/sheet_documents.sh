#!/usr/bin/env bash
# Writes the same sheet as the documents a teacher's other tools would print:
# HTML in vertical writing for a browser, and a flat OpenDocument text in
# vertical writing for LibreOffice. Layout 1 with answers: the sheet, then
# the sheet again with the answers, each on its own A4 page.
# Usage: sheet_documents.sh DATA-FILE (CP932, 23 lines) OUT-STEM
#   writes OUT-STEM.html and OUT-STEM.fodt
set -euo pipefail
data=${1:?usage: $0 DATA-FILE OUT-STEM}
stem=${2:?usage: $0 DATA-FILE OUT-STEM}

mapfile -t lines < <(iconv -f CP932 -t UTF-8 "$data" | tr -d '\r')
escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' <<<"$1"; }

{
    cat <<'HEAD'
<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>sheet</title>
<style>
@page { size: A4; margin: 15mm; }
body { margin: 0; font-family: "BIZ UDMincho", serif; }
.sheet { writing-mode: vertical-rl; height: 267mm; width: 180mm; page-break-after: always; font-size: 14pt; }
.heading { font-size: 18pt; }
.question { margin-left: 4mm; }
.answer { color: red; }
</style></head><body>
HEAD
    for page in questions answers; do
        echo '<div class="sheet">'
        for k in 0 1 2; do echo "<p class=\"heading\">$(escape "${lines[$k]}")</p>"; done
        for k in $(seq 3 12); do
            echo "<p class=\"question\">$((k - 2))　$(escape "${lines[$k]}")"
            [ "$page" = answers ] && echo "　<span class=\"answer\">$(escape "${lines[$((k + 10))]}")</span>"
            echo '</p>'
        done
        echo '</div>'
    done
    echo '</body></html>'
} > "$stem.html"

{
    cat <<'HEAD'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>
  <style:font-face style:name="BIZ UDMincho" svg:font-family="'BIZ UDMincho'" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/>
</office:font-face-decls>
<office:styles>
  <style:style style:name="Standard" style:family="paragraph">
    <style:text-properties style:font-name-asian="BIZ UDMincho" style:font-size-asian="14pt" fo:font-size="14pt"/>
  </style:style>
</office:styles>
<office:automatic-styles>
  <style:page-layout style:name="Vertical">
    <style:page-layout-properties fo:page-width="210mm" fo:page-height="297mm" fo:margin="15mm" style:writing-mode="tb-rl"/>
  </style:page-layout>
  <style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard">
    <style:text-properties style:font-size-asian="18pt" fo:font-size="18pt"/>
  </style:style>
  <style:style style:name="NewPage" style:family="paragraph" style:parent-style-name="Heading">
    <style:paragraph-properties fo:break-before="page"/>
  </style:style>
  <style:style style:name="Answer" style:family="text">
    <style:text-properties fo:color="#ff0000"/>
  </style:style>
</office:automatic-styles>
<office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="Vertical"/>
</office:master-styles>
<office:body><office:text>
HEAD
    for page in questions answers; do
        for k in 0 1 2; do
            style=Heading
            [ "$page" = answers ] && [ "$k" = 0 ] && style=NewPage
            echo "<text:p text:style-name=\"$style\">$(escape "${lines[$k]}")</text:p>"
        done
        for k in $(seq 3 12); do
            answer=""
            [ "$page" = answers ] && answer="　<text:span text:style-name=\"Answer\">$(escape "${lines[$((k + 10))]}")</text:span>"
            echo "<text:p text:style-name=\"Standard\">$((k - 2))　$(escape "${lines[$k]}")$answer</text:p>"
        done
    done
    echo '</office:text></office:body></office:document>'
} > "$stem.fodt"
