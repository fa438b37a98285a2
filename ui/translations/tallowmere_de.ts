<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>tlm</name>
    <message>
        <source>characters an ID3v1 tag cannot hold will be written as ?</source>
        <translation>Zeichen, die ein ID3v1-Tag nicht fassen kann, werden als ? geschrieben</translation>
    </message>
    <message>
        <source>players will show the ID3v2 title</source>
        <translation>Player zeigen den Titel aus dem ID3v2-Tag</translation>
    </message>
    <message>
        <source>Will be renamed</source>
        <translation>Wird umbenannt</translation>
    </message>
    <message>
        <source>Unchanged: the new name is the old name</source>
        <translation>Unverändert: Der neue Name ist der alte</translation>
    </message>
    <message>
        <source>Will fail: a file of this name exists already</source>
        <translation>Wird scheitern: Eine Datei dieses Namens gibt es schon</translation>
    </message>
    <message>
        <source>Will fail: an earlier line of this list takes this name</source>
        <translation>Wird scheitern: Eine frühere Zeile dieser Liste belegt diesen Namen</translation>
    </message>
    <message>
        <source>Will fail: the name is empty, holds &quot;/&quot; or is too long for the file system</source>
        <translation>Wird scheitern: Der Name ist leer, enthält „/“ oder ist für das Dateisystem zu lang</translation>
    </message>
    <message>
        <source>Will fail: the title holds a NUL byte, which would cut the name</source>
        <translation>Wird scheitern: Der Titel enthält ein NUL-Byte, das den Namen abschneiden würde</translation>
    </message>
    <message>
        <source>Will fail: the title is empty or blank, which would leave only the extension</source>
        <translation>Wird scheitern: Der Titel ist leer oder besteht nur aus Leerzeichen; übrig bliebe nur die Endung</translation>
    </message>
    <message>
        <source>Will be renamed, but the name starts with &quot;.&quot;: the file will be hidden</source>
        <translation>Wird umbenannt, aber der Name beginnt mit „.“: Die Datei wird versteckt</translation>
    </message>
    <message>
        <source>Will fail: the file is not in the folder named in the Directory box</source>
        <translation>Wird scheitern: Die Datei liegt nicht in dem Ordner, den das Feld „Ordner“ nennt</translation>
    </message>
    <message>
        <source>Will fail: the folder cannot be written</source>
        <translation>Wird scheitern: In den Ordner kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The ID3v1 title keeps only the first 30 characters of this title</source>
        <translation>Der ID3v1-Titel behält nur die ersten 30 Zeichen dieses Titels</translation>
    </message>
    <message>
        <source>No title: the file keeps its name</source>
        <translation>Kein Titel: Die Datei behält ihren Namen</translation>
    </message>
    <message>
        <source>target exists</source>
        <translation>Ziel existiert</translation>
    </message>
    <message>
        <source>name taken by an earlier entry</source>
        <translation>Name von einem früheren Eintrag belegt</translation>
    </message>
    <message>
        <source>illegal name</source>
        <translation>unzulässiger Name</translation>
    </message>
    <message>
        <source>NUL byte in the name</source>
        <translation>NUL-Byte im Namen</translation>
    </message>
    <message>
        <source>empty name</source>
        <translation>leerer Name</translation>
    </message>
    <message>
        <source>undo record not written</source>
        <translation>Eintrag zum Rückgängigmachen nicht geschrieben</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>file vanished</source>
        <translation>Datei verschwunden</translation>
    </message>
    <message>
        <source>file changed since the rename</source>
        <translation>Datei seit dem Umbenennen verändert</translation>
    </message>
    <message>
        <source>name taken</source>
        <translation>Name belegt</translation>
    </message>
    <message>
        <source>tag not restored</source>
        <translation>Tag nicht wiederhergestellt</translation>
    </message>
    <message>
        <source>rename failed</source>
        <translation>Umbenennen fehlgeschlagen</translation>
    </message>
    <message>
        <source>Files processed: %1</source>
        <translation>Bearbeitete Dateien: %1</translation>
    </message>
    <message>
        <source>Files renamed: %1</source>
        <translation>Umbenannte Dateien: %1</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Can not save tag to the file: %1</source>
        <translation>Das Tag kann nicht in die Datei geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>VBR %1 kbit/s</source>
        <translation>VBR %1 kbit/s</translation>
    </message>
    <message>
        <source>CBR %1 kbit/s</source>
        <translation>CBR %1 kbit/s</translation>
    </message>
    <message>
        <source>%1 hz</source>
        <translation>%1 Hz</translation>
    </message>
    <message>
        <source>The file does not exist: %1</source>
        <translation>Die Datei existiert nicht: %1</translation>
    </message>
    <message>
        <source>Can not read data from the file: %1</source>
        <translation>Aus der Datei können keine Daten gelesen werden: %1</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Ungültiger Dateiname</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Zu viele offene Dateien</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>Dateizugriff verweigert</translation>
    </message>
    <message>
        <source>Read beyond end of file</source>
        <translation>Lesen über das Dateiende hinaus</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Datenträger voll</translation>
    </message>
    <message>
        <source>Invalid numeric input</source>
        <translation>Ungültige Zahleneingabe</translation>
    </message>
    <message>
        <source>I/O error %1</source>
        <translation>E/A-Fehler %1</translation>
    </message>
    <message>
        <source>Invalid file name - %1</source>
        <translation>Ungültiger Dateiname - %1</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Can not read the settings file &quot;%1&quot;: %2</source>
        <translation>Die Einstellungsdatei „%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Can not write the settings file &quot;%1&quot;: %2</source>
        <translation>Die Einstellungsdatei „%1“ kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>Invalid element name &quot;%1&quot;</source>
        <translation>Ungültiger Elementname „%1“</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>There is no rename to undo in %1</source>
        <translation>In %1 gibt es keine Umbenennung zum Rückgängigmachen</translation>
    </message>
    <message>
        <source>Can not read the undo journal %1</source>
        <translation>Das Protokoll zum Rückgängigmachen %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>The undo journal %1 is damaged; nothing was undone</source>
        <translation>Das Protokoll zum Rückgängigmachen %1 ist beschädigt; nichts wurde rückgängig gemacht</translation>
    </message>
    <message>
        <source>The undo journal belongs to files that no longer exist; nothing was undone</source>
        <translation>Das Protokoll zum Rückgängigmachen gehört zu Dateien, die es nicht mehr gibt; nichts wurde rückgängig gemacht</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>der Ordner %1 existiert nicht</translation>
    </message>
    <message>
        <source>cannot create %1</source>
        <translation>%1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>larger than %1 MiB</source>
        <translation>größer als %1 MiB</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>another rename or undo of %1 is running</source>
        <translation>eine andere Umbenennung oder Rücknahme in %1 läuft gerade</translation>
    </message>
    <message>
        <source>the folder %1 cannot be read</source>
        <translation>der Ordner %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>duration differs: %1 in the list, %2 in the file</source>
        <translation>Dauer weicht ab: %1 in der Liste, %2 in der Datei</translation>
    </message>
    <message>
        <source>list %1, file %2</source>
        <translation>Liste %1, Datei %2</translation>
    </message>
    <message>
        <source>the playlist %1 gives no titles: it has no #EXTINF lines</source>
        <translation>Die Wiedergabeliste %1 enthält keine Titel: Sie hat keine #EXTINF-Zeilen</translation>
    </message>
    <message>
        <source>ID3v2 tag kept: the tag is damaged</source>
        <translation>ID3v2-Tag unverändert: Das Tag ist beschädigt</translation>
    </message>
    <message>
        <source>ID3v2 tag kept: frame %1 could not be kept</source>
        <translation>ID3v2-Tag unverändert: Der Frame %1 ließe sich nicht erhalten</translation>
    </message>
    <message>
        <source>year kept: ID3v2.3 holds four digits</source>
        <translation>Jahr unverändert: ID3v2.3 fasst vier Ziffern</translation>
    </message>
    <message>
        <source>name does not match %1</source>
        <translation>Name passt nicht zu %1</translation>
    </message>
    <message>
        <source>not tagged: %1 -&gt; %2 was not renamed</source>
        <translation>kein Tag: %1 -&gt; %2 wurde nicht umbenannt</translation>
    </message>
    <message>
        <source>the run was interrupted</source>
        <translation>Lauf unterbrochen</translation>
    </message>
    <message>
        <source>the undo record of this run would exceed %1 MiB</source>
        <translation>der Eintrag zum Rückgängigmachen dieses Laufs wäre größer als %1 MiB</translation>
    </message>
    <message>
        <source>Can not write the undo journal %1</source>
        <translation>Das Protokoll zum Rückgängigmachen %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Dauer:</translation>
    </message>
    <message>
        <source>Bit rate:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>Sample rate:</source>
        <translation>Abtastrate:</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Kanäle:</translation>
    </message>
    <message>
        <source>Bits per sample:</source>
        <translation>Bits pro Sample:</translation>
    </message>
    <message>
        <source>%1 kbit/s</source>
        <translation>%1 kbit/s</translation>
    </message>
    <message>
        <source>no tag: not an audio format Tallowmere can tag</source>
        <translation>kein Tag: kein Audioformat, in das Tallowmere Tags schreiben kann</translation>
    </message>
    <message>
        <source>tag kept: field %1 could not be kept</source>
        <translation>Tag unverändert: Das Feld %1 ließe sich nicht erhalten</translation>
    </message>
    <message>
        <source>tag kept: the tag cannot be read</source>
        <translation>Tag unverändert: Das Tag kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>will be hidden</source>
        <translation>wird versteckt</translation>
    </message>
    <message>
        <source>ID3 title cut to 30 characters</source>
        <translation>ID3-Titel auf 30 Zeichen gekürzt</translation>
    </message>
</context>
<context>
    <name>tlm::AboutBox</name>
    <message>
        <source>About Box</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Web:</source>
        <translation>Webseite:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tlm::MainWindow</name>
    <message>
        <source>Waiting..</source>
        <translation>Warten..</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>B&amp;eenden</translation>
    </message>
    <message>
        <source>&amp;Open Folder...</source>
        <translation>&amp;Ordner öffnen...</translation>
    </message>
    <message>
        <source>&amp;Numbering</source>
        <translation>&amp;Nummerierung</translation>
    </message>
    <message>
        <source>Number &amp;Width</source>
        <translation>Nummern&amp;breite</translation>
    </message>
    <message>
        <source>T&amp;wo Digits: 01</source>
        <translation>&amp;Zwei Ziffern: 01</translation>
    </message>
    <message>
        <source>T&amp;hree Digits: 001</source>
        <translation>&amp;Drei Ziffern: 001</translation>
    </message>
    <message>
        <source>&amp;Four Digits: 0001</source>
        <translation>&amp;Vier Ziffern: 0001</translation>
    </message>
    <message>
        <source>&amp;By the Number of Files: 01 or 001 ...</source>
        <translation>Nach der &amp;Anzahl der Dateien: 01 oder 001 ...</translation>
    </message>
    <message>
        <source>Add 01, 02, 03... before every file name</source>
        <translation>01, 02, 03... vor jeden Dateinamen setzen</translation>
    </message>
    <message>
        <source>&amp;Docs</source>
        <translation>Hand&amp;buch</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>&amp;Undo Last Rename</source>
        <translation>Letzte Umbenennung &amp;rückgängig machen</translation>
    </message>
    <message>
        <source>&amp;Load Titles...</source>
        <translation>&amp;Titel laden...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Files List</source>
        <translation>Dateiliste</translation>
    </message>
    <message>
        <source>D&amp;irectory</source>
        <translation>O&amp;rdner</translation>
    </message>
    <message>
        <source>Select directory</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>&amp;Mask</source>
        <translation>&amp;Maske</translation>
    </message>
    <message>
        <source>Here you can specify a mask for the files to rename</source>
        <translation>Hier können Sie eine Maske für die umzubenennenden Dateien angeben</translation>
    </message>
    <message>
        <source>MPEG file information</source>
        <translation>Angaben zur MPEG-Datei</translation>
    </message>
    <message>
        <source>Valid MPEG:</source>
        <translation>Gültiges MPEG:</translation>
    </message>
    <message>
        <source>File size:</source>
        <translation>Dateigröße:</translation>
    </message>
    <message>
        <source>MPEG type:</source>
        <translation>MPEG-Typ:</translation>
    </message>
    <message>
        <source>Bit rate:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>Sample rate:</source>
        <translation>Abtastrate:</translation>
    </message>
    <message>
        <source>Encoder:</source>
        <translation>Kodierer:</translation>
    </message>
    <message>
        <source>Titles</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Ein&amp;fügen</translation>
    </message>
    <message>
        <source>Paste from clipboard</source>
        <translation>Aus der Zwischenablage einfügen</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>Clear titles list</source>
        <translation>Titelliste leeren</translation>
    </message>
    <message>
        <source>Specify here a count of symbols you want to trim</source>
        <translation>Geben Sie hier an, wie viele Zeichen abgeschnitten werden sollen</translation>
    </message>
    <message>
        <source>chars</source>
        <translation>Zchn.</translation>
    </message>
    <message>
        <source>Trim Left</source>
        <translation>Vorn</translation>
    </message>
    <message>
        <source>Trim Right</source>
        <translation>Hinten</translation>
    </message>
    <message>
        <source>Paste a list of the new names here</source>
        <translation>Fügen Sie hier eine Liste der neuen Namen ein</translation>
    </message>
    <message>
        <source>Also fill ID3 &amp;Tags</source>
        <translation>&amp;Auch ID3-Tags füllen</translation>
    </message>
    <message>
        <source>Also write ID3&amp;v2 tags</source>
        <translation>Auch ID3&amp;v2 schreiben</translation>
    </message>
    <message>
        <source>&amp;Write track numbers</source>
        <translation>Titelnummern &amp;schreiben</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Splits each new name into the fields of its tag, as in %artist% - %title%</source>
        <translation>Teilt jeden neuen Namen in die Felder seines Tags, wie in %artist% - %title%</translation>
    </message>
    <message>
        <source>Fields from names</source>
        <translation>Felder aus Namen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Here you can specify a directory with the files to rename</source>
        <translation>Hier können Sie einen Ordner mit den umzubenennenden Dateien angeben</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>1 title</source>
        <translation>1 Titel</translation>
    </message>
    <message>
        <source>%1 titles</source>
        <translation>%1 Titel</translation>
    </message>
    <message>
        <source>tag not saved</source>
        <translation>Tag nicht gespeichert</translation>
    </message>
    <message>
        <source>This run cannot be undone: %1</source>
        <translation>Dieser Lauf kann nicht rückgängig gemacht werden: %1</translation>
    </message>
    <message>
        <source>Will fail: the name holds &quot;/&quot;</source>
        <translation>Wird scheitern: Der Name enthält „/“</translation>
    </message>
    <message>
        <source>Will fail: the name is too long for the file system</source>
        <translation>Wird scheitern: Der Name ist für das Dateisystem zu lang</translation>
    </message>
    <message>
        <source>Undo the last rename in %1 made on %2?</source>
        <translation>Die letzte Umbenennung in %1 vom %2 rückgängig machen?</translation>
    </message>
    <message>
        <source>Undo the rename of 1 file in %1 made on %2?</source>
        <translation>Die Umbenennung von 1 Datei in %1 vom %2 rückgängig machen?</translation>
    </message>
    <message>
        <source>Undo the rename of %1 files in %2 made on %3?</source>
        <translation>Die Umbenennung von %1 Dateien in %2 vom %3 rückgängig machen?</translation>
    </message>
    <message>
        <source>Here is a list of files after renaming. 
If it satisfies you, you can press &apos;Rename&apos; button.
Undo Last Rename in the File menu (Ctrl+Z) puts the old names back.</source>
        <translation>Hier sehen Sie die Dateien nach dem Umbenennen. 
Wenn alles passt, drücken Sie „Umbenennen“.
„Letzte Umbenennung rückgängig machen“ im Menü „Datei“ (Strg+Z) stellt die alten Namen wieder her.</translation>
    </message>
    <message>
        <source>%1, %2 will fail</source>
        <translation>%1, %2 mit Fehler</translation>
    </message>
    <message>
        <source>No such folder; the list shows %1</source>
        <translation>Diesen Ordner gibt es nicht; die Liste zeigt %1</translation>
    </message>
    <message>
        <source>Processing...</source>
        <translation>In Arbeit...</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Fertig!</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Undone!</source>
        <translation>Rückgängig gemacht!</translation>
    </message>
    <message>
        <source>Files restored: %1 of %2</source>
        <translation>Wiederhergestellte Dateien: %1 von %2</translation>
    </message>
    <message>
        <source>&amp;Undo Last Rename (%1)</source>
        <translation>Letzte Umbenennung &amp;rückgängig machen (%1)</translation>
    </message>
    <message>
        <source>&amp;Undo Rename of 1 File (%1)</source>
        <translation>Umbenennung von 1 Datei &amp;rückgängig machen (%1)</translation>
    </message>
    <message>
        <source>&amp;Undo: 1 file of the run of %1 not restored</source>
        <translation>&amp;Rückgängig: 1 Datei des Laufs vom %1 nicht wiederhergestellt</translation>
    </message>
    <message>
        <source>&amp;Undo: %1 files of the run of %2 not restored</source>
        <translation>&amp;Rückgängig: %1 Dateien des Laufs vom %2 nicht wiederhergestellt</translation>
    </message>
    <message>
        <source>a record cut short before its run renamed anything, removed</source>
        <translation>Aufzeichnung eines Laufs, der abbrach, bevor er etwas umbenannte, entfernt</translation>
    </message>
    <message>
        <source>&amp;Undo Rename of %1 Files (%2)</source>
        <translation>Umbenennung von %1 Dateien &amp;rückgängig machen (%2)</translation>
    </message>
    <message>
        <source>Load Titles</source>
        <translation>Titel laden</translation>
    </message>
    <message>
        <source>Titles files (*.txt *.lst *.cue *.m3u *.m3u8);;All files (*)</source>
        <translation>Titeldateien (*.txt *.lst *.cue *.m3u *.m3u8);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Can not read the file %1: %2</source>
        <translation>Die Datei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Can not read the file %1: larger than %2 MiB</source>
        <translation>Die Datei %1 kann nicht gelesen werden: größer als %2 MiB</translation>
    </message>
    <message>
        <source>Manual order</source>
        <translation>Eigene Reihenfolge</translation>
    </message>
    <message>
        <source>The files are paired in the order you set, or the order of the last rename; a mask that lists the same files keeps it, another folder or other files restore the listing order</source>
        <translation>Die Dateien werden in Ihrer Reihenfolge oder der des letzten Umbenennens zugeordnet; eine Maske, die dieselben Dateien zeigt, behält sie bei, ein anderer Ordner oder andere Dateien stellen die Reihenfolge der Liste wieder her</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Clean track &amp;list</source>
        <translation>&amp;Titelliste bereinigen</translation>
    </message>
    <message>
        <source>Remove the track numbers and durations a pasted track list carries, and mark the lines whose duration differs from the file&apos;s</source>
        <translation>Entfernt Titelnummern und Spieldauern einer eingefügten Titelliste und markiert die Zeilen, deren Dauer von der der Datei abweicht</translation>
    </message>
    <message>
        <source>1 duration differs</source>
        <translation>Dauer weicht bei 1 Datei ab</translation>
    </message>
    <message>
        <source>%1 durations differ</source>
        <translation>Dauer weicht bei %1 Dateien ab</translation>
    </message>
    <message>
        <source>Blank fields keep what the file&apos;s ID3v2 tag says.</source>
        <translation>Leere Felder behalten den Wert aus dem ID3v2-Tag.</translation>
    </message>
    <message>
        <source>Nothing was renamed</source>
        <translation>Nichts wurde umbenannt</translation>
    </message>
    <message>
        <source>The folder %1 does not exist any more; nothing was renamed</source>
        <translation>Den Ordner %1 gibt es nicht mehr; nichts wurde umbenannt</translation>
    </message>
    <message>
        <source>Renamed; the folder could not be read again</source>
        <translation>Umbenannt; der Ordner konnte nicht neu gelesen werden</translation>
    </message>
    <message>
        <source>Can not read the folder %1 again: %2</source>
        <translation>Der Ordner %1 kann nicht neu gelesen werden: %2</translation>
    </message>
    <message>
        <source>Masks</source>
        <translation>Masken</translation>
    </message>
    <message>
        <source>&amp;All audio files</source>
        <translation>&amp;Alle Audiodateien</translation>
    </message>
    <message>
        <source>No file matches %1</source>
        <translation>Keine Datei passt zu %1</translation>
    </message>
    <message>
        <source>No file matches %1; 1 other file</source>
        <translation>Keine Datei passt zu %1; 1 andere Datei</translation>
    </message>
    <message>
        <source>No file matches %1; %2 other files</source>
        <translation>Keine Datei passt zu %1; %2 andere Dateien</translation>
    </message>
    <message>
        <source>&amp;Titles from Tags...</source>
        <translation>Titel aus Ta&amp;gs...</translation>
    </message>
    <message>
        <source>Ta&amp;gs</source>
        <translation>Aus Ta&amp;gs</translation>
    </message>
    <message>
        <source>No file is listed: open a folder with music files first.</source>
        <translation>Keine Datei aufgelistet: Öffnen Sie zuerst einen Ordner mit Musikdateien.</translation>
    </message>
</context>
<context>
    <name>tlm::ProgressDialog</name>
    <message>
        <source>Renaming</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Renaming in progress..</source>
        <translation>Umbenennen läuft..</translation>
    </message>
    <message>
        <source>Current file:</source>
        <translation>Aktuelle Datei:</translation>
    </message>
    <message>
        <source>This run cannot be undone: %1. Rename anyway?</source>
        <translation>Dieser Lauf kann nicht rückgängig gemacht werden: %1. Trotzdem umbenennen?</translation>
    </message>
</context>
<context>
    <name>tlm::TagTitlesDialog</name>
    <message>
        <source>Titles from Tags</source>
        <translation>Titel aus Tags</translation>
    </message>
    <message>
        <source>%track%, %title%, %artist%, %album%, %year% and %disc% are replaced by each file&apos;s tag fields; anything else is kept</source>
        <translation>%track%, %title%, %artist%, %album%, %year% und %disc% werden durch die Tag-Felder jeder Datei ersetzt; alles andere bleibt stehen</translation>
    </message>
    <message>
        <source>&amp;Format:</source>
        <translation>&amp;Format:</translation>
    </message>
    <message>
        <source>First file:</source>
        <translation>Erste Datei:</translation>
    </message>
    <message>
        <source>One title per listed file, in the order shown. A file without a field the format names gets an empty line.</source>
        <translation>Ein Titel je aufgelisteter Datei, in der angezeigten Reihenfolge. Eine Datei ohne ein Feld, das das Format nennt, erhält eine leere Zeile.</translation>
    </message>
    <message>
        <source>(an empty line)</source>
        <translation>(eine leere Zeile)</translation>
    </message>
</context>
</TS>
