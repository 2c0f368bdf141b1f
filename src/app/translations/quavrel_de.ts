<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>DialogService</name>
    <message>
        <source>No program on this desktop could open:
%1

Open it with your file manager or browser.</source>
        <translation>Kein Programm auf diesem Desktop konnte Folgendes öffnen:
%1

Öffnen Sie es mit Ihrem Dateimanager oder Browser.</translation>
    </message>
    <message numerus="yes">
        <source>Nobody is watching this run: this message closes by itself in %n second(s).</source>
        <translation>
            <numerusform>Niemand beobachtet diesen Lauf: Diese Meldung schließt sich in %n Sekunde von selbst.</numerusform>
            <numerusform>Niemand beobachtet diesen Lauf: Diese Meldung schließt sich in %n Sekunden von selbst.</numerusform>
        </translation>
    </message>
    <message>
        <source>Unanswered, the answer is No.</source>
        <translation>Ohne Antwort gilt Nein.</translation>
    </message>
    <message>
        <source>Unanswered, the answer is No to All.</source>
        <translation>Ohne Antwort gilt Nein, alle.</translation>
    </message>
</context>
<context>
    <name>EngineText</name>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Processing...</source>
        <translation>Wird verarbeitet...</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Fertig!</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Failed!</source>
        <translation>Fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Aktuell</translation>
    </message>
    <message>
        <source>Conversion already started</source>
        <translation>Die Umwandlung läuft bereits</translation>
    </message>
    <message>
        <source>Operation in progress</source>
        <translation>Vorgang läuft</translation>
    </message>
    <message>
        <source>Selected SoundFont does not exists! Please check the path to SoundFont.</source>
        <translation>Die gewählte SoundFont existiert nicht! Bitte prüfen Sie den Pfad zur SoundFont.</translation>
    </message>
    <message>
        <source>Output folder does not exists! Please select another folder.</source>
        <translation>Der Ausgabeordner existiert nicht! Bitte wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>Conversion list is empty. Please add files before start conversion.</source>
        <translation>Die Umwandlungsliste ist leer. Bitte fügen Sie vor dem Start Dateien hinzu.</translation>
    </message>
    <message>
        <source>Please select at least one file from conversion list.</source>
        <translation>Bitte wählen Sie mindestens eine Datei der Umwandlungsliste aus.</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Warnung!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Windows Media Format Runtime not installed!</source>
        <translation>Die Windows-Media-Format-Laufzeit ist nicht installiert!</translation>
    </message>
    <message>
        <source>WMA Codecs Enumeration Error</source>
        <translation>Fehler beim Aufzählen der WMA-Codecs</translation>
    </message>
    <message>
        <source>Conversion failed for: </source>
        <translation>Umwandlung fehlgeschlagen für: </translation>
    </message>
    <message>
        <source>Conversion canceled for: </source>
        <translation>Umwandlung abgebrochen für: </translation>
    </message>
    <message>
        <source>Could not add file: </source>
        <translation>Datei konnte nicht hinzugefügt werden: </translation>
    </message>
    <message>
        <source>No WMA codec is available: WMA cannot be written.</source>
        <translation>Kein WMA-Codec verfügbar: WMA kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>MP3 at %1 Hz takes %2 to %3 kbit/s: %4 kbit/s cannot be written at that samplerate. Please choose another bitrate or samplerate.</source>
        <translation>MP3 mit %1 Hz nimmt %2 bis %3 kbit/s: %4 kbit/s lassen sich mit dieser Abtastrate nicht schreiben. Bitte wählen Sie eine andere Bitrate oder Abtastrate.</translation>
    </message>
    <message>
        <source>M4A at %1 Hz %2 takes %3 to %4 kbit/s: %5 kbit/s cannot be written at that samplerate. Please choose another bitrate or samplerate.</source>
        <translation>M4A mit %1 Hz %2 nimmt %3 bis %4 kbit/s: %5 kbit/s lassen sich mit dieser Abtastrate nicht schreiben. Bitte wählen Sie eine andere Bitrate oder Abtastrate.</translation>
    </message>
    <message>
        <source>M4A at %1 Hz %2 takes only %3 kbit/s: %4 kbit/s cannot be written at that samplerate. Please choose another bitrate or samplerate.</source>
        <translation>M4A mit %1 Hz %2 nimmt nur %3 kbit/s: %4 kbit/s lassen sich mit dieser Abtastrate nicht schreiben. Bitte wählen Sie eine andere Bitrate oder Abtastrate.</translation>
    </message>
    <message>
        <source>M4A at %1 Hz %2 holds at most %3 kbit/s, less than the lowest bitrate (%4 kbit/s): %5 kbit/s cannot be written at that samplerate. Please choose a higher samplerate or Stereo.</source>
        <translation>M4A mit %1 Hz %2 fasst höchstens %3 kbit/s, weniger als die kleinste Bitrate (%4 kbit/s): %5 kbit/s lassen sich mit dieser Abtastrate nicht schreiben. Bitte wählen Sie eine höhere Abtastrate oder Stereo.</translation>
    </message>
    <message>
        <source>M4A at %1 Hz %2 holds at most %3 kbit/s, less than the lowest bitrate (%4 kbit/s): %5 kbit/s cannot be written at that samplerate. Please choose a higher samplerate.</source>
        <translation>M4A mit %1 Hz %2 fasst höchstens %3 kbit/s, weniger als die kleinste Bitrate (%4 kbit/s): %5 kbit/s lassen sich mit dieser Abtastrate nicht schreiben. Bitte wählen Sie eine höhere Abtastrate.</translation>
    </message>
    <message>
        <source>WMA codec %1 cannot be used: the WMA codecs are numbered 0 to %2.</source>
        <translation>Der WMA-Codec %1 lässt sich nicht verwenden: Die WMA-Codecs sind von 0 bis %2 nummeriert.</translation>
    </message>
    <message>
        <source>WMA format %1 of codec %2 (%3) cannot be used: its formats are numbered 0 to %4.</source>
        <translation>Das WMA-Format %1 des Codecs %2 (%3) lässt sich nicht verwenden: Seine Formate sind von 0 bis %4 nummeriert.</translation>
    </message>
    <message>
        <source>WMA codec %1 (%2) lists no format: please choose another WMA codec.</source>
        <translation>Der WMA-Codec %1 (%2) bietet kein Format an: Bitte wählen Sie einen anderen WMA-Codec.</translation>
    </message>
    <message>
        <source>The SoundFont pool %1 is not a folder</source>
        <translation>Der SoundFont-Vorrat %1 ist kein Ordner</translation>
    </message>
    <message>
        <source>The SoundFont pool %1 holds no .sf2 or .sf3 file</source>
        <translation>Der SoundFont-Vorrat %1 enthält keine .sf2- oder .sf3-Datei</translation>
    </message>
    <message>
        <source>Cannot read the SoundFont pool %1: %2</source>
        <translation>Der SoundFont-Vorrat %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Cannot use the SoundFont %1 of the pool: %2</source>
        <translation>Der SoundFont %1 des Vorrats kann nicht verwendet werden: %2</translation>
    </message>
    <message>
        <source>Cannot use the SoundFont %1: %2</source>
        <translation>Der SoundFont %1 kann nicht verwendet werden: %2</translation>
    </message>
</context>
<context>
    <name>FormatEntries</name>
    <message>
        <source>MP3 - Lame MP3 Encoder</source>
        <translation>MP3 - Lame-MP3-Encoder</translation>
    </message>
    <message>
        <source>WMA - Microsoft Windows Media 9 Encoder</source>
        <translation>WMA - Microsoft-Windows-Media-9-Encoder</translation>
    </message>
    <message>
        <source>OGG - Ogg Vorbis Encoder</source>
        <translation>OGG - Ogg-Vorbis-Encoder</translation>
    </message>
    <message>
        <source>WAV - Microsoft WAV PCM Encoder</source>
        <translation>WAV - Microsoft-WAV-PCM-Encoder</translation>
    </message>
    <message>
        <source>AMR - Adaptive Multi-Rate Codec</source>
        <translation>AMR - Adaptive-Multi-Rate-Codec</translation>
    </message>
    <message>
        <source>FLAC - Free Lossless Audio Codec</source>
        <translation>FLAC - Free Lossless Audio Codec</translation>
    </message>
    <message>
        <source>APE - Monkey&apos;s Audio Encoder</source>
        <translation>APE - Monkey&apos;s-Audio-Encoder</translation>
    </message>
    <message>
        <source>OPUS - Opus Interactive Audio Codec</source>
        <translation>OPUS - Opus-Interactive-Audio-Codec</translation>
    </message>
    <message>
        <source>M4A - Advanced Audio Coding (AAC)</source>
        <translation>M4A - Advanced Audio Coding (AAC)</translation>
    </message>
</context>
<context>
    <name>FormatOptions</name>
    <message>
        <source>Compression</source>
        <translation>Kompression</translation>
    </message>
    <message>
        <source>Allow encoder to generate non-Subset files</source>
        <translation>Dem Encoder Nicht-Subset-Dateien erlauben</translation>
    </message>
    <message>
        <source>Samplerate:</source>
        <translation>Abtastrate:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>Mode: </source>
        <translation>Modus: </translation>
    </message>
    <message>
        <source>Private</source>
        <translation>Privat</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>CRC</source>
        <translation>CRC</translation>
    </message>
    <message>
        <source>Enable VBR</source>
        <translation>VBR aktivieren</translation>
    </message>
    <message>
        <source>Output Quality:</source>
        <translation>Ausgabequalität:</translation>
    </message>
    <message>
        <source>Bitrate Mode:</source>
        <translation>Bitratenmodus:</translation>
    </message>
    <message>
        <source>Opus files are always 48000 Hz</source>
        <translation>Opus-Dateien haben immer 48000 Hz</translation>
    </message>
    <message>
        <source>Bits Per Sample:</source>
        <translation>Bits pro Sample:</translation>
    </message>
</context>
<context>
    <name>ListColumns</name>
    <message>
        <source>       File</source>
        <translation>       Datei</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
</context>
<context>
    <name>quavrel::DesktopNotification</name>
    <message>
        <source>Conversion cancelled</source>
        <translation>Umwandlung abgebrochen</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Umwandlung beendet</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) converted</source>
        <translation>
            <numerusform>%n Datei umgewandelt</numerusform>
            <numerusform>%n Dateien umgewandelt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n fehlgeschlagen</numerusform>
            <numerusform>, %n fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message numerus="yes">
        <source>, %n kept (output exists)</source>
        <translation>
            <numerusform>, %n behalten (Ausgabe vorhanden)</numerusform>
            <numerusform>, %n behalten (Ausgabe vorhanden)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quavrel::GuiBatchHost</name>
    <message>
        <source>Current File: </source>
        <translation>Aktuelle Datei: </translation>
    </message>
    <message>
        <source>Converted: %1</source>
        <translation>Umgewandelt: %1</translation>
    </message>
    <message>
        <source>This file already exists. Overwrite?</source>
        <translation>Diese Datei existiert bereits. Überschreiben?</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>Choose another output folder (Browse), one you may write to, and convert again.</source>
        <translation>Wählen Sie einen anderen Ausgabeordner (Durchsuchen), in den Sie schreiben dürfen, und wandeln Sie erneut um.</translation>
    </message>
    <message>
        <source>Kept, output exists: %1</source>
        <translation>Behalten, Ausgabe vorhanden: %1</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Stop the batch? Other files bound for this folder fail the same way (they are not asked about again).</source>
        <translation>Den Durchlauf anhalten? Andere Dateien für diesen Ordner scheitern genauso (danach wird nicht erneut gefragt).</translation>
    </message>
    <message>
        <source>%1 (variant %2 of %3)</source>
        <translation>%1 (Variante %2 von %3)</translation>
    </message>
    <message>
        <source>Variant %1: %2</source>
        <translation>Variante %1: %2</translation>
    </message>
</context>
<context>
    <name>quavrel::RehearsalPage</name>
    <message>
        <source>Every tempo of the file at this share of the written one; the pitch stays</source>
        <translation>Jedes Tempo der Datei mit diesem Anteil des notierten; die Tonhöhe bleibt</translation>
    </message>
    <message>
        <source> semitones</source>
        <translation> Halbtöne</translation>
    </message>
    <message>
        <source>Every note but the drums moved up or down</source>
        <translation>Jede Note außer dem Schlagzeug nach oben oder unten verschoben</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>The part forward</source>
        <translation>Die Stimme hervorgehoben</translation>
    </message>
    <message>
        <source>The part left, the others right</source>
        <translation>Die Stimme links, die anderen rechts</translation>
    </message>
    <message>
        <source>The part left, the others lowered right</source>
        <translation>Die Stimme links, die anderen leiser rechts</translation>
    </message>
    <message>
        <source>Everything but the part</source>
        <translation>Alles außer der Stimme</translation>
    </message>
    <message>
        <source>The part alone</source>
        <translation>Die Stimme allein</translation>
    </message>
    <message>
        <source>Soprano, channel:2, stem:3 or family:Strings</source>
        <translation>Sopran, channel:2, stem:3 oder family:Strings</translation>
    </message>
    <message>
        <source>A track name (* and ? as wildcards), channel:N, stem:N or family:NAME; &quot;,&quot; joins voices into one part, &quot;;&quot; separates the parts of a set</source>
        <translation>Ein Spurname (* und ? als Platzhalter), channel:N, stem:N oder family:NAME; &quot;,&quot; fasst Stimmen zu einer zusammen, &quot;;&quot; trennt die Stimmen eines Satzes</translation>
    </message>
    <message>
        <source>Every part&apos;s mix beside the full mix (a set)</source>
        <translation>Eine Mischung je Stimme neben der vollen Mischung (ein Satz)</translation>
    </message>
    <message>
        <source>Practice tempo:</source>
        <translation>Übungstempo:</translation>
    </message>
    <message>
        <source>Transpose:</source>
        <translation>Transponieren:</translation>
    </message>
    <message>
        <source>Rehearsal mix:</source>
        <translation>Übungsmischung:</translation>
    </message>
    <message>
        <source>Part:</source>
        <translation>Stimme:</translation>
    </message>
    <message>
        <source>Others at:</source>
        <translation>Andere bei:</translation>
    </message>
    <message>
        <source>The start (bar:17 or seconds)</source>
        <translation>Der Anfang (bar:17 oder Sekunden)</translation>
    </message>
    <message>
        <source>The end (bar:24 or seconds)</source>
        <translation>Das Ende (bar:24 oder Sekunden)</translation>
    </message>
    <message>
        <source> bars</source>
        <translation> Takte</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>A click on every beat</source>
        <translation>Ein Klick auf jedem Schlag</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Von:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Bis:</translation>
    </message>
    <message>
        <source>Count-in:</source>
        <translation>Einzählen:</translation>
    </message>
</context>
<context>
    <name>quavrel::StemsPage</name>
    <message>
        <source>Also write each part to its own file in &lt;name&gt;.stems, with a manifest; the parts add up to the output</source>
        <translation>Jede Stimme zusätzlich in eine eigene Datei in &lt;Name&gt;.stems schreiben, mit einem Manifest; die Stimmen ergeben zusammen die Ausgabe</translation>
    </message>
    <message>
        <source>Reverb and chorus: in every stem, so that it sounds as in the mix, or in one stem of their own (faster)</source>
        <translation>Hall und Chorus: in jeder Spur, damit sie wie in der Mischung klingt, oder in einer eigenen Spur (schneller)</translation>
    </message>
    <message>
        <source>Note labels (notes.csv)</source>
        <translation>Notenliste (notes.csv)</translation>
    </message>
    <message>
        <source>Every note&apos;s start and end in seconds as rendered, pitch, velocity, channel, program and stem</source>
        <translation>Beginn und Ende jeder Note in Sekunden wie gerendert, Tonhöhe, Anschlagstärke, Kanal, Programm und Spur</translation>
    </message>
    <message>
        <source>Stems:</source>
        <translation>Einzelspuren:</translation>
    </message>
    <message>
        <source>Effects:</source>
        <translation>Effekte:</translation>
    </message>
    <message>
        <source>Dataset</source>
        <translation>Datensatz</translation>
    </message>
    <message>
        <source>One folder per piece: &lt;name&gt;/ with mix.&lt;ext&gt;, stems/S00.&lt;ext&gt;..., MIDI/S00.mid... (what plays each stem alone), all_src.mid (the piece as rendered), metadata.yaml and manifest.json, every path in them relative to the folder</source>
        <translation>Ein Ordner je Stück: &lt;Name&gt;/ mit mix.&lt;ext&gt;, stems/S00.&lt;ext&gt;..., MIDI/S00.mid... (was jede Spur allein spielt), all_src.mid (das Stück wie gerendert), metadata.yaml und manifest.json, jeder Pfad darin relativ zum Ordner</translation>
    </message>
    <message>
        <source>Equal loudness: every stem brought to the same integrated loudness before the stems are summed, so that the mix is the sum of the balanced stems (each stem&apos;s gain in metadata.yaml)</source>
        <translation>Gleiche Lautheit: Jede Spur wird vor dem Summieren auf dieselbe integrierte Lautheit gebracht, sodass die Mischung die Summe der ausgeglichenen Spuren ist (die Verstärkung jeder Spur steht in metadata.yaml)</translation>
    </message>
    <message>
        <source>Layout:</source>
        <translation>Anordnung:</translation>
    </message>
    <message>
        <source>Stem balance:</source>
        <translation>Spurbalance:</translation>
    </message>
    <message>
        <source>Layout and stem balance apply to stems: choose how the stems are made above.</source>
        <translation>Anordnung und Spurbalance gelten für Einzelspuren: Wählen Sie oben, wie die Einzelspuren entstehen.</translation>
    </message>
    <message>
        <source>Render each piece this many times, each part with a preset drawn from the SoundFont pool (of its General MIDI family, covering every note it plays): &lt;name&gt;.v1, &lt;name&gt;.v2... Each draw is recorded in metadata.yaml and the manifest. 1: the piece as it is, unless a pool is chosen</source>
        <translation>Jedes Stück so oft rendern, jede Stimme mit einem aus dem SoundFont-Vorrat gezogenen Preset (aus ihrer General-MIDI-Familie, das jede ihrer Noten abdeckt): &lt;name&gt;.v1, &lt;name&gt;.v2... Jede Ziehung wird in metadata.yaml und im Manifest festgehalten. 1: das Stück, wie es ist, sofern kein Vorrat gewählt ist</translation>
    </message>
    <message>
        <source>The seed of the draw: the same seed draws the same presets and writes the same files again; another seed draws others. Written into metadata.yaml</source>
        <translation>Der Startwert der Ziehung: Derselbe Startwert zieht dieselben Presets und schreibt dieselben Dateien wieder; ein anderer zieht andere. Wird in metadata.yaml geschrieben</translation>
    </message>
    <message>
        <source>Only the main SoundFont</source>
        <translation>Nur der Haupt-SoundFont</translation>
    </message>
    <message>
        <source>A folder whose SoundFonts (.sf2, .sf3) join the main SoundFont in the draw; with a pool every piece is written as variants (&lt;name&gt;.v1...), even with one. Empty: the variants draw from the main SoundFont&apos;s presets</source>
        <translation>Ein Ordner, dessen SoundFonts (.sf2, .sf3) mit dem Haupt-SoundFont in die Ziehung eingehen; mit einem Vorrat wird jedes Stück als Varianten geschrieben (&lt;name&gt;.v1...), auch bei einer. Leer: Die Varianten ziehen aus den Presets des Haupt-SoundFonts</translation>
    </message>
    <message>
        <source>Choose the SoundFont pool folder</source>
        <translation>Ordner des SoundFont-Vorrats wählen</translation>
    </message>
    <message>
        <source>Timbre variants:</source>
        <translation>Klangvarianten:</translation>
    </message>
    <message>
        <source>Seed:</source>
        <translation>Startwert:</translation>
    </message>
    <message>
        <source>SoundFont pool:</source>
        <translation>SoundFont-Vorrat:</translation>
    </message>
    <message>
        <source>SoundFont pool</source>
        <translation>SoundFont-Vorrat</translation>
    </message>
    <message>
        <source>Check every note (render audit)</source>
        <translation>Jede Note prüfen (Render-Prüfung)</translation>
    </message>
    <message>
        <source>With stems or note labels: notes.csv says of every note whether it sounded (and why not), how many voices it started, when its sound ended and whether a voice of it was stolen or cut; the manifest and metadata.yaml list each stem&apos;s problems</source>
        <translation>Mit Einzelspuren oder Notenliste: notes.csv gibt für jede Note an, ob sie erklungen ist (und warum nicht), wie viele Stimmen sie gestartet hat, wann ihr Klang endete und ob ihr eine Stimme genommen oder abgeschnitten wurde; das Manifest und metadata.yaml führen die Probleme jeder Einzelspur auf</translation>
    </message>
</context>
<context>
    <name>quavrel::TAboutDialog</name>
    <message>
        <source>windows and dialogs</source>
        <translation>Fenster und Dialoge</translation>
    </message>
    <message>
        <source>SoundFont synthesiser</source>
        <translation>SoundFont-Synthesizer</translation>
    </message>
    <message>
        <source>sample-rate conversion</source>
        <translation>Abtastratenwandlung</translation>
    </message>
    <message>
        <source>loudness measurement</source>
        <translation>Lautheitsmessung</translation>
    </message>
    <message>
        <source>MP3 encoder</source>
        <translation>MP3-Encoder</translation>
    </message>
    <message>
        <source>Ogg Vorbis encoder</source>
        <translation>Ogg-Vorbis-Encoder</translation>
    </message>
    <message>
        <source>FLAC encoder</source>
        <translation>FLAC-Encoder</translation>
    </message>
    <message>
        <source>AMR encoders</source>
        <translation>AMR-Encoder</translation>
    </message>
    <message>
        <source>WMA and AAC encoders, containers</source>
        <translation>WMA- und AAC-Encoder, Container</translation>
    </message>
    <message>
        <source>Opus encoder</source>
        <translation>Opus-Encoder</translation>
    </message>
    <message>
        <source>tags</source>
        <translation>Tags</translation>
    </message>
    <message>
        <source>preview playback</source>
        <translation>Vorschau-Wiedergabe</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>Converts MIDI files to MP3, WMA, Ogg Vorbis, WAV, AMR, FLAC, APE, Opus and AAC through a SoundFont synthesiser.</source>
        <translation>Wandelt MIDI-Dateien über einen SoundFont-Synthesizer in MP3, WMA, Ogg Vorbis, WAV, AMR, FLAC, APE, Opus und AAC um.</translation>
    </message>
    <message>
        <source>Built on</source>
        <translation>Aufgebaut auf</translation>
    </message>
    <message>
        <source>Credits</source>
        <translation>Danksagung</translation>
    </message>
    <message>
        <source>The APE encoder is Quavrel&apos;s own. Thanks to the authors of every library above, and to the makers of the General MIDI SoundFonts that Debian ships.</source>
        <translation>Der APE-Encoder ist Quavrels eigener. Dank an die Autoren aller obigen Bibliotheken und an die Macher der General-MIDI-SoundFonts, die Debian mitliefert.</translation>
    </message>
    <message>
        <source>Licence</source>
        <translation>Lizenz</translation>
    </message>
    <message>
        <source>Quavrel is free software under the GNU General Public License, version 3 or later (GPL-3.0-or-later), and comes with NO WARRANTY. The licence&apos;s text is in /usr/share/common-licenses/GPL-3.</source>
        <translation>Quavrel ist freie Software unter der GNU General Public License, Version 3 oder später (GPL-3.0-or-later), und kommt OHNE JEDE GEWÄHRLEISTUNG. Der Text der Lizenz steht in /usr/share/common-licenses/GPL-3.</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Über Qt</translation>
    </message>
</context>
<context>
    <name>quavrel::TFileListView</name>
    <message>
        <source>Check/Uncheck All Tracks</source>
        <translation>Alle Titel an-/abwählen</translation>
    </message>
    <message>
        <source>Drop MIDI files or folders here</source>
        <translation>MIDI-Dateien oder Ordner hierher ziehen</translation>
    </message>
</context>
<context>
    <name>quavrel::TPreviewPlayer</name>
    <message>
        <source>Pause or resume playback (Space)</source>
        <translation>Wiedergabe anhalten oder fortsetzen (Leertaste)</translation>
    </message>
    <message>
        <source>Playback position</source>
        <translation>Wiedergabeposition</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Please select file to playback</source>
        <translation>Bitte wählen Sie eine Datei zum Abspielen aus</translation>
    </message>
    <message>
        <source>No audio device: no preview</source>
        <translation>Kein Audiogerät: keine Vorschau</translation>
    </message>
    <message>
        <source>Play (unavailable: no audio device)</source>
        <translation>Abspielen (nicht verfügbar: kein Audiogerät)</translation>
    </message>
</context>
<context>
    <name>quavrel::TProgressForm</name>
    <message>
        <source>Progress...</source>
        <translation>Fortschritt...</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Aktuelle Datei:</translation>
    </message>
    <message>
        <source>Overall Progress</source>
        <translation>Gesamtfortschritt</translation>
    </message>
    <message>
        <source>Conversion Log</source>
        <translation>Umwandlungsprotokoll</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Overall Progress 0%</source>
        <translation>Gesamtfortschritt 0 %</translation>
    </message>
    <message>
        <source>Conversion started at: </source>
        <translation>Umwandlung begonnen um: </translation>
    </message>
    <message>
        <source>File %1 of %2</source>
        <translation>Datei %1 von %2</translation>
    </message>
    <message>
        <source>elapsed %1</source>
        <translation>vergangen %1</translation>
    </message>
    <message>
        <source>about %1 left</source>
        <translation>noch etwa %1</translation>
    </message>
    <message>
        <source>%1x realtime</source>
        <translation>%1-fache Echtzeit</translation>
    </message>
    <message>
        <source>Overall Progress (%1%)</source>
        <translation>Gesamtfortschritt (%1 %)</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Conversion finished at: </source>
        <translation>Umwandlung beendet um: </translation>
    </message>
    <message>
        <source>Processed %1 file(s).</source>
        <translation>%1 Datei(en) verarbeitet.</translation>
    </message>
    <message>
        <source>Failed to convert %1 file(s).</source>
        <translation>%1 Datei(en) konnten nicht umgewandelt werden.</translation>
    </message>
    <message>
        <source>Overall Progress (100%)</source>
        <translation>Gesamtfortschritt (100 %)</translation>
    </message>
    <message>
        <source>Cancel the conversion?
The file in progress is stopped and its partial output removed; files already converted stay.</source>
        <translation>Umwandlung abbrechen?
Die laufende Datei wird angehalten und ihre Teilausgabe gelöscht; bereits umgewandelte Dateien bleiben erhalten.</translation>
    </message>
    <message numerus="yes">
        <source>Kept %n file(s): output exists.</source>
        <translation>
            <numerusform>%n Datei behalten: Ausgabe vorhanden.</numerusform>
            <numerusform>%n Dateien behalten: Ausgabe vorhanden.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quavrel::TWaitForm</name>
    <message>
        <source>Scanning the folder...</source>
        <translation>Ordner wird durchsucht...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>quavrel::Tmainform</name>
    <message numerus="yes">
        <source>%n not MIDI (by extension)</source>
        <translation>
            <numerusform>%n keine MIDI-Datei (Endung)</numerusform>
            <numerusform>%n keine MIDI-Dateien (Endung)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n could not be read as MIDI</source>
        <translation>
            <numerusform>%n nicht als MIDI lesbar</numerusform>
            <numerusform>%n nicht als MIDI lesbar</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n already in the list</source>
        <translation>
            <numerusform>%n bereits in der Liste</numerusform>
            <numerusform>%n bereits in der Liste</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Added %n file(s).</source>
        <translation>
            <numerusform>%n Datei hinzugefügt.</numerusform>
            <numerusform>%n Dateien hinzugefügt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped: %1.</source>
        <translation>Übersprungen: %1.</translation>
    </message>
    <message>
        <source>Operation in progress</source>
        <translation>Vorgang läuft</translation>
    </message>
    <message>
        <source>Operation in progress. Please wait...</source>
        <translation>Vorgang läuft. Bitte warten...</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>Ordner auswählen</translation>
    </message>
    <message numerus="yes">
        <source>... and %n more.</source>
        <translation>
            <numerusform>... und %n weitere.</numerusform>
            <numerusform>... und %n weitere.</numerusform>
        </translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Umwandlung beendet</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be converted:</source>
        <translation>
            <numerusform>%n Datei konnte nicht umgewandelt werden:</numerusform>
            <numerusform>%n Dateien konnten nicht umgewandelt werden:</numerusform>
        </translation>
    </message>
    <message>
        <source>Not converted: the batch was cancelled before this file.</source>
        <translation>Nicht umgewandelt: Der Durchlauf wurde vor dieser Datei abgebrochen.</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Ausgabeordner</translation>
    </message>
    <message>
        <source>The output folder does not exist:
%1

Create it?</source>
        <translation>Der Ausgabeordner existiert nicht:
%1

Jetzt anlegen?</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Could not create the folder:
%1</source>
        <translation>Der Ordner konnte nicht angelegt werden:
%1</translation>
    </message>
    <message>
        <source>Choose SoundFont...</source>
        <translation>SoundFont wählen...</translation>
    </message>
    <message>
        <source>No SoundFont is chosen: converting and the preview need one.</source>
        <translation>Keine SoundFont gewählt: Umwandlung und Vorschau brauchen eine.</translation>
    </message>
    <message>
        <source>The SoundFont %1 does not exist: converting and the preview need one.</source>
        <translation>Die SoundFont %1 existiert nicht: Umwandlung und Vorschau brauchen eine.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Encoder options</source>
        <translation>Encoder-Optionen</translation>
    </message>
    <message>
        <source>Type a folder and press Enter, or choose one with Browse</source>
        <translation>Ordner eintippen und Eingabe drücken oder mit Durchsuchen wählen</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Keep the original directory structure</source>
        <translation>Ursprüngliche Ordnerstruktur beibehalten</translation>
    </message>
    <message>
        <source>Convert files to the same folder as original file</source>
        <translation>Dateien in den Ordner der Originaldatei umwandeln</translation>
    </message>
    <message>
        <source>Output Format:</source>
        <translation>Ausgabeformat:</translation>
    </message>
    <message>
        <source>Output Folder:</source>
        <translation>Ausgabeordner:</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Add file(s)</source>
        <translation>Datei(en) hinzufügen</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete files</source>
        <translation>Dateien löschen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Clear conversion list</source>
        <translation>Umwandlungsliste leeren</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Umwandeln</translation>
    </message>
    <message>
        <source>Start conversion</source>
        <translation>Umwandlung starten</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Program settings</source>
        <translation>Programmeinstellungen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Open help file</source>
        <translation>Hilfedatei öffnen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Add Files...</source>
        <translation>Dateien hinzufügen...</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Auswahl löschen</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>&amp;Action</source>
        <translation>&amp;Aktion</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Play/Pause Preview</source>
        <translation>Vorschau abspielen/anhalten</translation>
    </message>
    <message>
        <source>Stop Preview</source>
        <translation>Vorschau stoppen</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Werkzeuge</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>Nach Aktualisierungen suchen...</translation>
    </message>
    <message>
        <source>Add File...</source>
        <translation>Datei hinzufügen...</translation>
    </message>
    <message>
        <source>Delete File...</source>
        <translation>Datei löschen...</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>Also: </source>
        <translation>Auch: </translation>
    </message>
    <message>
        <source>Also write, from the same rendering of each file: </source>
        <translation>Aus derselben Wiedergabe jeder Datei auch schreiben: </translation>
    </message>
    <message>
        <source>Unable to open help file %1</source>
        <translation>Die Hilfedatei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>The manual exists, but no web browser is set up to show it. Open it with any browser.</source>
        <translation>Das Handbuch ist vorhanden, aber kein Webbrowser ist eingerichtet, um es anzuzeigen. Öffnen Sie es mit einem beliebigen Browser.</translation>
    </message>
    <message>
        <source>About Quavrel</source>
        <translation>Über Quavrel</translation>
    </message>
    <message>
        <source>already in the list</source>
        <translation>bereits in der Liste</translation>
    </message>
    <message>
        <source>could not be read as MIDI</source>
        <translation>nicht als MIDI lesbar</translation>
    </message>
    <message>
        <source>not MIDI (by extension)</source>
        <translation>keine MIDI-Datei (Endung)</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>Datei oder Ordner nicht vorhanden</translation>
    </message>
    <message>
        <source>Skipped files...</source>
        <translation>Übersprungene Dateien...</translation>
    </message>
    <message>
        <source>Skipped files</source>
        <translation>Übersprungene Dateien</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were not added to the list:</source>
        <translation>
            <numerusform>%n Datei wurde nicht in die Liste aufgenommen:</numerusform>
            <numerusform>%n Dateien wurden nicht in die Liste aufgenommen:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Handed over during the conversion: %n file(s) added, waiting for the next Convert.</source>
        <translation>
            <numerusform>Während der Umwandlung übergeben: %n Datei hinzugefügt, sie wartet auf das nächste Umwandeln.</numerusform>
            <numerusform>Während der Umwandlung übergeben: %n Dateien hinzugefügt, sie warten auf das nächste Umwandeln.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folder(s) handed over: searched when the conversion has ended.</source>
        <translation>
            <numerusform>%n Ordner übergeben: wird nach der Umwandlung durchsucht.</numerusform>
            <numerusform>%n Ordner übergeben: werden nach der Umwandlung durchsucht.</numerusform>
        </translation>
    </message>
    <message>
        <source>Not converted: the conversion of this file was stopped.</source>
        <translation>Nicht umgewandelt: Die Umwandlung dieser Datei wurde angehalten.</translation>
    </message>
    <message>
        <source>The preview is unavailable: %1. Converting needs no audio device.</source>
        <translation>Die Vorschau ist nicht verfügbar: %1. Zum Umwandeln ist kein Audiogerät nötig.</translation>
    </message>
    <message>
        <source>Not converted: the batch was cancelled before variant %1 of this file.</source>
        <translation>Nicht umgewandelt: Der Durchlauf wurde vor Variante %1 dieser Datei abgebrochen.</translation>
    </message>
    <message>
        <source>Not converted: the batch was cancelled before variants %1 of this file.</source>
        <translation>Nicht umgewandelt: Der Durchlauf wurde vor den Varianten %1 dieser Datei abgebrochen.</translation>
    </message>
</context>
<context>
    <name>quavrel::Tsettingsform</name>
    <message>
        <source>Faster compression</source>
        <translation>Schnellere Kompression</translation>
    </message>
    <message>
        <source>Smaller size</source>
        <translation>Kleinere Datei</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>SoundFont</source>
        <translation>SoundFont</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Open the output folder when finished</source>
        <translation>Ausgabeordner nach Abschluss öffnen</translation>
    </message>
    <message>
        <source>Recurse SubFolders. Converter will look into all subfolders for audio files.</source>
        <translation>Unterordner einbeziehen. Der Konverter sucht in allen Unterordnern nach Audiodateien.</translation>
    </message>
    <message>
        <source>Prompt before overwriting existing files</source>
        <translation>Vor dem Überschreiben vorhandener Dateien fragen</translation>
    </message>
    <message>
        <source>Enable postprocessing (Reverb and Chorus)</source>
        <translation>Nachbearbeitung aktivieren (Hall und Chorus)</translation>
    </message>
    <message>
        <source>Check for updates at startup</source>
        <translation>Beim Start nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Write tags</source>
        <translation>Tags schreiben</translation>
    </message>
    <message>
        <source>Title, copyright, lyrics, ReplayGain and encoder in every output file</source>
        <translation>Titel, Copyright, Liedtext, ReplayGain und Encoder in jeder Ausgabedatei</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>One per core</source>
        <translation>Eine pro Kern</translation>
    </message>
    <message>
        <source>Files converted at the same time:</source>
        <translation>Gleichzeitig umgewandelte Dateien:</translation>
    </message>
    <message>
        <source>4th order</source>
        <translation>4. Ordnung</translation>
    </message>
    <message>
        <source>7th order</source>
        <translation>7. Ordnung</translation>
    </message>
    <message>
        <source>Interpolation:</source>
        <translation>Interpolation:</translation>
    </message>
    <message>
        <source>At the last MIDI event</source>
        <translation>Beim letzten MIDI-Ereignis</translation>
    </message>
    <message>
        <source>Let the sound ring out</source>
        <translation>Klang ausklingen lassen</translation>
    </message>
    <message>
        <source>Ending:</source>
        <translation>Ende:</translation>
    </message>
    <message>
        <source>Play loops:</source>
        <translation>Schleifen spielen:</translation>
    </message>
    <message>
        <source>Use a SoundFont named after the file or its folder</source>
        <translation>Eine nach der Datei oder ihrem Ordner benannte SoundFont verwenden</translation>
    </message>
    <message>
        <source>Normalise loudness to</source>
        <translation>Lautheit normalisieren auf</translation>
    </message>
    <message>
        <source>Also write:</source>
        <translation>Auch schreiben:</translation>
    </message>
    <message>
        <source>SoundFont:</source>
        <translation>SoundFont:</translation>
    </message>
    <message>
        <source>Load SoundFont</source>
        <translation>SoundFont laden</translation>
    </message>
    <message>
        <source>SoundFont Volume Level</source>
        <translation>SoundFont-Lautstärke</translation>
    </message>
    <message>
        <source>Samplerate</source>
        <translation>Abtastrate</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>Please note that most of the mobile phones support only 8000Hz samplerate</source>
        <translation>Bitte beachten Sie, dass die meisten Mobiltelefone nur eine Abtastrate von 8000 Hz unterstützen</translation>
    </message>
    <message>
        <source>Web-site:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Can not load the SoundFont %1:
%2</source>
        <translation>Die SoundFont %1 kann nicht geladen werden:
%2</translation>
    </message>
    <message>
        <source>WMA Encoder:</source>
        <translation>WMA-Encoder:</translation>
    </message>
    <message>
        <source>WMA Encoder Format:</source>
        <translation>WMA-Encoder-Format:</translation>
    </message>
    <message>
        <source>The output format&apos;s Windows Media encoder writes with the codec chosen here (Windows Media Audio, version 1 or 2).</source>
        <translation>Der Windows-Media-Encoder des Ausgabeformats schreibt mit dem hier gewählten Codec (Windows Media Audio, Version 1 oder 2).</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>One per MIDI channel</source>
        <translation>Eine je MIDI-Kanal</translation>
    </message>
    <message>
        <source>One per instrument</source>
        <translation>Eine je Instrument</translation>
    </message>
    <message>
        <source>Each stem its own</source>
        <translation>Jede Spur eigene</translation>
    </message>
    <message>
        <source>Dry stems + one effects stem</source>
        <translation>Trockene Spuren + eine Effektspur</translation>
    </message>
    <message>
        <source>MIDI text encoding:</source>
        <translation>Textkodierung der MIDI-Datei:</translation>
    </message>
    <message>
        <source>at most</source>
        <translation>höchstens</translation>
    </message>
    <message>
        <source> times</source>
        <translation> Mal</translation>
    </message>
    <message>
        <source>then fade out over</source>
        <translation>dann ausblenden über</translation>
    </message>
    <message>
        <source>Rehearsal</source>
        <translation>Proben</translation>
    </message>
    <message>
        <source>Stems</source>
        <translation>Einzelspuren</translation>
    </message>
    <message>
        <source>The mix beside &lt;name&gt;.stems</source>
        <translation>Die Mischung neben &lt;Name&gt;.stems</translation>
    </message>
    <message>
        <source>One folder per piece</source>
        <translation>Ein Ordner je Stück</translation>
    </message>
    <message>
        <source>As in the mix</source>
        <translation>Wie in der Mischung</translation>
    </message>
    <message>
        <source>Equal loudness</source>
        <translation>Gleiche Lautheit</translation>
    </message>
    <message>
        <source> voices</source>
        <translation> Stimmen</translation>
    </message>
    <message>
        <source>The most voices the synthesiser sounds at once (default 256). A note beyond them takes the voice of an older one; the note audit counts that voice as stolen</source>
        <translation>Die meisten Stimmen, die der Synthesizer gleichzeitig erklingen lässt (Vorgabe 256). Eine Note darüber hinaus nimmt einer älteren ihre Stimme; die Notenprüfung zählt diese Stimme als genommen</translation>
    </message>
    <message>
        <source>Polyphony:</source>
        <translation>Polyphonie:</translation>
    </message>
</context>
</TS>
