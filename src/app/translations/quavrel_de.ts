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
        <source>Also write each part to its own file in &lt;name&gt;.stems, with a manifest; the parts add up to the output</source>
        <translation>Jede Stimme zusätzlich in eine eigene Datei in &lt;Name&gt;.stems schreiben, mit einem Manifest; die Stimmen ergeben zusammen die Ausgabe</translation>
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
</context>
</TS>
