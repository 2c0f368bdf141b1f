<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>DialogService</name>
    <message>
        <source>No program on this desktop could open:
%1

Open it with your file manager or browser.</source>
        <translation>Aucun programme de ce bureau n&apos;a pu ouvrir :
%1

Ouvrez-le avec votre gestionnaire de fichiers ou votre navigateur.</translation>
    </message>
    <message numerus="yes">
        <source>Nobody is watching this run: this message closes by itself in %n second(s).</source>
        <translation>
            <numerusform>Personne ne surveille cette exécution : ce message se ferme de lui-même dans %n seconde.</numerusform>
            <numerusform>Personne ne surveille cette exécution : ce message se ferme de lui-même dans %n secondes.</numerusform>
        </translation>
    </message>
    <message>
        <source>Unanswered, the answer is No.</source>
        <translation>Sans réponse, la réponse est Non.</translation>
    </message>
    <message>
        <source>Unanswered, the answer is No to All.</source>
        <translation>Sans réponse, la réponse est Non à tout.</translation>
    </message>
</context>
<context>
    <name>EngineText</name>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Processing...</source>
        <translation>En cours...</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Terminé !</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>Failed!</source>
        <translation>Échec !</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>À jour</translation>
    </message>
    <message>
        <source>Conversion already started</source>
        <translation>La conversion est déjà lancée</translation>
    </message>
    <message>
        <source>Operation in progress</source>
        <translation>Opération en cours</translation>
    </message>
    <message>
        <source>Selected SoundFont does not exists! Please check the path to SoundFont.</source>
        <translation>La SoundFont choisie n&apos;existe pas ! Vérifiez son chemin.</translation>
    </message>
    <message>
        <source>Output folder does not exists! Please select another folder.</source>
        <translation>Le dossier de sortie n&apos;existe pas ! Choisissez un autre dossier.</translation>
    </message>
    <message>
        <source>Conversion list is empty. Please add files before start conversion.</source>
        <translation>La liste de conversion est vide. Ajoutez des fichiers avant de lancer la conversion.</translation>
    </message>
    <message>
        <source>Please select at least one file from conversion list.</source>
        <translation>Cochez au moins un fichier de la liste de conversion.</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Erreur !</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Attention !</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Windows Media Format Runtime not installed!</source>
        <translation>Le moteur Windows Media Format n&apos;est pas installé !</translation>
    </message>
    <message>
        <source>WMA Codecs Enumeration Error</source>
        <translation>Erreur lors de l&apos;énumération des codecs WMA</translation>
    </message>
    <message>
        <source>Conversion failed for: </source>
        <translation>Échec de la conversion de : </translation>
    </message>
    <message>
        <source>Conversion canceled for: </source>
        <translation>Conversion annulée pour : </translation>
    </message>
    <message>
        <source>Could not add file: </source>
        <translation>Impossible d&apos;ajouter le fichier : </translation>
    </message>
    <message>
        <source>No WMA codec is available: WMA cannot be written.</source>
        <translation>Aucun codec WMA n’est disponible : impossible d’écrire du WMA.</translation>
    </message>
    <message>
        <source>stereo</source>
        <translation>stéréo</translation>
    </message>
    <message>
        <source>mono</source>
        <translation>mono</translation>
    </message>
    <message>
        <source>MP3 at %1 Hz takes %2 to %3 kbit/s: %4 kbit/s cannot be written at that samplerate. Please choose another bitrate or samplerate.</source>
        <translation>Le MP3 à %1 Hz accepte de %2 à %3 kbit/s : %4 kbit/s ne peuvent pas être écrits à cette fréquence d’échantillonnage. Veuillez choisir un autre débit ou une autre fréquence d’échantillonnage.</translation>
    </message>
    <message>
        <source>M4A at %1 Hz %2 takes %3 to %4 kbit/s: %5 kbit/s cannot be written at that samplerate. Please choose another bitrate or samplerate.</source>
        <translation>Le M4A à %1 Hz en %2 accepte de %3 à %4 kbit/s : %5 kbit/s ne peuvent pas être écrits à cette fréquence d’échantillonnage. Veuillez choisir un autre débit ou une autre fréquence d’échantillonnage.</translation>
    </message>
    <message>
        <source>M4A at %1 Hz %2 takes only %3 kbit/s: %4 kbit/s cannot be written at that samplerate. Please choose another bitrate or samplerate.</source>
        <translation>Le M4A à %1 Hz en %2 n’accepte que %3 kbit/s : %4 kbit/s ne peuvent pas être écrits à cette fréquence d’échantillonnage. Veuillez choisir un autre débit ou une autre fréquence d’échantillonnage.</translation>
    </message>
    <message>
        <source>M4A at %1 Hz %2 holds at most %3 kbit/s, less than the lowest bitrate (%4 kbit/s): %5 kbit/s cannot be written at that samplerate. Please choose a higher samplerate or Stereo.</source>
        <translation>Le M4A à %1 Hz en %2 contient au plus %3 kbit/s, moins que le débit le plus bas (%4 kbit/s) : %5 kbit/s ne peuvent pas être écrits à cette fréquence d’échantillonnage. Veuillez choisir une fréquence d’échantillonnage plus élevée ou Stéréo.</translation>
    </message>
    <message>
        <source>M4A at %1 Hz %2 holds at most %3 kbit/s, less than the lowest bitrate (%4 kbit/s): %5 kbit/s cannot be written at that samplerate. Please choose a higher samplerate.</source>
        <translation>Le M4A à %1 Hz en %2 contient au plus %3 kbit/s, moins que le débit le plus bas (%4 kbit/s) : %5 kbit/s ne peuvent pas être écrits à cette fréquence d’échantillonnage. Veuillez choisir une fréquence d’échantillonnage plus élevée.</translation>
    </message>
    <message>
        <source>WMA codec %1 cannot be used: the WMA codecs are numbered 0 to %2.</source>
        <translation>Le codec WMA %1 ne peut pas être utilisé : les codecs WMA sont numérotés de 0 à %2.</translation>
    </message>
    <message>
        <source>WMA format %1 of codec %2 (%3) cannot be used: its formats are numbered 0 to %4.</source>
        <translation>Le format WMA %1 du codec %2 (%3) ne peut pas être utilisé : ses formats sont numérotés de 0 à %4.</translation>
    </message>
    <message>
        <source>WMA codec %1 (%2) lists no format: please choose another WMA codec.</source>
        <translation>Le codec WMA %1 (%2) ne propose aucun format : veuillez choisir un autre codec WMA.</translation>
    </message>
    <message>
        <source>The SoundFont pool %1 is not a folder</source>
        <translation>La réserve de SoundFonts %1 n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>The SoundFont pool %1 holds no .sf2 or .sf3 file</source>
        <translation>La réserve de SoundFonts %1 ne contient aucun fichier .sf2 ou .sf3</translation>
    </message>
    <message>
        <source>Cannot read the SoundFont pool %1: %2</source>
        <translation>Impossible de lire la réserve de SoundFonts %1 : %2</translation>
    </message>
    <message>
        <source>Cannot use the SoundFont %1 of the pool: %2</source>
        <translation>Impossible d&apos;utiliser la SoundFont %1 de la réserve : %2</translation>
    </message>
    <message>
        <source>Cannot use the SoundFont %1: %2</source>
        <translation>Impossible d&apos;utiliser la SoundFont %1 : %2</translation>
    </message>
</context>
<context>
    <name>FormatEntries</name>
    <message>
        <source>MP3 - Lame MP3 Encoder</source>
        <translation>MP3 - Encodeur MP3 Lame</translation>
    </message>
    <message>
        <source>WMA - Microsoft Windows Media 9 Encoder</source>
        <translation>WMA - Encodeur Microsoft Windows Media 9</translation>
    </message>
    <message>
        <source>OGG - Ogg Vorbis Encoder</source>
        <translation>OGG - Encodeur Ogg Vorbis</translation>
    </message>
    <message>
        <source>WAV - Microsoft WAV PCM Encoder</source>
        <translation>WAV - Encodeur Microsoft WAV PCM</translation>
    </message>
    <message>
        <source>AMR - Adaptive Multi-Rate Codec</source>
        <translation>AMR - Codec Adaptive Multi-Rate</translation>
    </message>
    <message>
        <source>FLAC - Free Lossless Audio Codec</source>
        <translation>FLAC - Free Lossless Audio Codec</translation>
    </message>
    <message>
        <source>APE - Monkey&apos;s Audio Encoder</source>
        <translation>APE - Encodeur Monkey&apos;s Audio</translation>
    </message>
    <message>
        <source>OPUS - Opus Interactive Audio Codec</source>
        <translation>OPUS - Codec Opus Interactive Audio</translation>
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
        <translation>Compression</translation>
    </message>
    <message>
        <source>Allow encoder to generate non-Subset files</source>
        <translation>Autoriser l’encodeur à produire des fichiers hors Subset</translation>
    </message>
    <message>
        <source>Samplerate:</source>
        <translation>Fréquence d’échantillonnage :</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Mode :</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Débit :</translation>
    </message>
    <message>
        <source>Mode: </source>
        <translation>Mode : </translation>
    </message>
    <message>
        <source>Private</source>
        <translation>Privé</translation>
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
        <translation>Activer le VBR</translation>
    </message>
    <message>
        <source>Output Quality:</source>
        <translation>Qualité de sortie :</translation>
    </message>
    <message>
        <source>Bitrate Mode:</source>
        <translation>Mode de débit :</translation>
    </message>
    <message>
        <source>Opus files are always 48000 Hz</source>
        <translation>Les fichiers Opus sont toujours à 48000 Hz</translation>
    </message>
    <message>
        <source>Bits Per Sample:</source>
        <translation>Bits par échantillon :</translation>
    </message>
</context>
<context>
    <name>ListColumns</name>
    <message>
        <source>       File</source>
        <translation>       Fichier</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Chemin</translation>
    </message>
</context>
<context>
    <name>quavrel::DesktopNotification</name>
    <message>
        <source>Conversion cancelled</source>
        <translation>Conversion annulée</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Conversion terminée</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) converted</source>
        <translation>
            <numerusform>%n fichier converti</numerusform>
            <numerusform>%n fichiers convertis</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n en échec</numerusform>
            <numerusform>, %n en échec</numerusform>
        </translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message numerus="yes">
        <source>, %n kept (output exists)</source>
        <translation>
            <numerusform>, %n conservé (sortie existante)</numerusform>
            <numerusform>, %n conservés (sortie existante)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quavrel::GuiBatchHost</name>
    <message>
        <source>Current File: </source>
        <translation>Fichier en cours : </translation>
    </message>
    <message>
        <source>Converted: %1</source>
        <translation>Converti : %1</translation>
    </message>
    <message>
        <source>This file already exists. Overwrite?</source>
        <translation>Ce fichier existe déjà. L&apos;écraser ?</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Choose another output folder (Browse), one you may write to, and convert again.</source>
        <translation>Choisissez un autre dossier de sortie (Parcourir), où vous pouvez écrire, et convertissez à nouveau.</translation>
    </message>
    <message>
        <source>Kept, output exists: %1</source>
        <translation>Conservé, la sortie existe : %1</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Erreur !</translation>
    </message>
    <message>
        <source>Stop the batch? Other files bound for this folder fail the same way (they are not asked about again).</source>
        <translation>Arrêter le traitement ? Les autres fichiers destinés à ce dossier échoueront de la même façon (la question ne sera plus posée).</translation>
    </message>
    <message>
        <source>%1 (variant %2 of %3)</source>
        <translation>%1 (variante %2 sur %3)</translation>
    </message>
    <message>
        <source>Variant %1: %2</source>
        <translation>Variante %1 : %2</translation>
    </message>
</context>
<context>
    <name>quavrel::RehearsalPage</name>
    <message>
        <source>Every tempo of the file at this share of the written one; the pitch stays</source>
        <translation>Chaque tempo du fichier à cette part du tempo écrit ; la hauteur reste</translation>
    </message>
    <message>
        <source> semitones</source>
        <translation> demi-tons</translation>
    </message>
    <message>
        <source>Every note but the drums moved up or down</source>
        <translation>Chaque note, sauf la batterie, déplacée vers le haut ou le bas</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>The part forward</source>
        <translation>La voix en avant</translation>
    </message>
    <message>
        <source>The part left, the others right</source>
        <translation>La voix à gauche, les autres à droite</translation>
    </message>
    <message>
        <source>The part left, the others lowered right</source>
        <translation>La voix à gauche, les autres atténuées à droite</translation>
    </message>
    <message>
        <source>Everything but the part</source>
        <translation>Tout sauf la voix</translation>
    </message>
    <message>
        <source>The part alone</source>
        <translation>La voix seule</translation>
    </message>
    <message>
        <source>Soprano, channel:2, stem:3 or family:Strings</source>
        <translation>Soprano, channel:2, stem:3 ou family:Strings</translation>
    </message>
    <message>
        <source>A track name (* and ? as wildcards), channel:N, stem:N or family:NAME; &quot;,&quot; joins voices into one part, &quot;;&quot; separates the parts of a set</source>
        <translation>Un nom de piste (* et ? comme jokers), channel:N, stem:N ou family:NAME ; « , » réunit des voix en une, « ; » sépare les voix d&apos;un ensemble</translation>
    </message>
    <message>
        <source>Every part&apos;s mix beside the full mix (a set)</source>
        <translation>Un mixage par voix à côté du mixage complet (un ensemble)</translation>
    </message>
    <message>
        <source>Practice tempo:</source>
        <translation>Tempo de travail :</translation>
    </message>
    <message>
        <source>Transpose:</source>
        <translation>Transposer :</translation>
    </message>
    <message>
        <source>Rehearsal mix:</source>
        <translation>Mixage de répétition :</translation>
    </message>
    <message>
        <source>Part:</source>
        <translation>Voix :</translation>
    </message>
    <message>
        <source>Others at:</source>
        <translation>Autres à :</translation>
    </message>
    <message>
        <source>The start (bar:17 or seconds)</source>
        <translation>Le début (bar:17 ou secondes)</translation>
    </message>
    <message>
        <source>The end (bar:24 or seconds)</source>
        <translation>La fin (bar:24 ou secondes)</translation>
    </message>
    <message>
        <source> bars</source>
        <translation> mesures</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>A click on every beat</source>
        <translation>Un clic sur chaque temps</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>De :</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>À :</translation>
    </message>
    <message>
        <source>Count-in:</source>
        <translation>Décompte :</translation>
    </message>
</context>
<context>
    <name>quavrel::StemsPage</name>
    <message>
        <source>Also write each part to its own file in &lt;name&gt;.stems, with a manifest; the parts add up to the output</source>
        <translation>Écrire aussi chaque partie dans son propre fichier dans &lt;nom&gt;.stems, avec un manifeste ; les parties additionnées donnent la sortie</translation>
    </message>
    <message>
        <source>Reverb and chorus: in every stem, so that it sounds as in the mix, or in one stem of their own (faster)</source>
        <translation>Réverbération et chorus : dans chaque piste, pour qu&apos;elle sonne comme dans le mixage, ou dans une piste à part (plus rapide)</translation>
    </message>
    <message>
        <source>Note labels (notes.csv)</source>
        <translation>Étiquettes de notes (notes.csv)</translation>
    </message>
    <message>
        <source>Every note&apos;s start and end in seconds as rendered, pitch, velocity, channel, program and stem</source>
        <translation>Début et fin de chaque note en secondes tels que rendus, hauteur, vélocité, canal, programme et piste</translation>
    </message>
    <message>
        <source>Stems:</source>
        <translation>Pistes séparées :</translation>
    </message>
    <message>
        <source>Effects:</source>
        <translation>Effets :</translation>
    </message>
    <message>
        <source>Dataset</source>
        <translation>Jeu de données</translation>
    </message>
    <message>
        <source>One folder per piece: &lt;name&gt;/ with mix.&lt;ext&gt;, stems/S00.&lt;ext&gt;..., MIDI/S00.mid... (what plays each stem alone), all_src.mid (the piece as rendered), metadata.yaml and manifest.json, every path in them relative to the folder</source>
        <translation>Un dossier par morceau : &lt;nom&gt;/ avec mix.&lt;ext&gt;, stems/S00.&lt;ext&gt;..., MIDI/S00.mid... (ce que joue chaque piste seule), all_src.mid (le morceau tel que rendu), metadata.yaml et manifest.json, chaque chemin y étant relatif au dossier</translation>
    </message>
    <message>
        <source>Equal loudness: every stem brought to the same integrated loudness before the stems are summed, so that the mix is the sum of the balanced stems (each stem&apos;s gain in metadata.yaml)</source>
        <translation>Sonie égale : chaque piste est amenée à la même sonie intégrée avant l&apos;addition des pistes, de sorte que le mixage soit la somme des pistes équilibrées (le gain de chaque piste figure dans metadata.yaml)</translation>
    </message>
    <message>
        <source>Layout:</source>
        <translation>Disposition :</translation>
    </message>
    <message>
        <source>Stem balance:</source>
        <translation>Équilibre des pistes :</translation>
    </message>
    <message>
        <source>Layout and stem balance apply to stems: choose how the stems are made above.</source>
        <translation>La disposition et l&apos;équilibre des pistes s&apos;appliquent aux pistes séparées : choisissez ci-dessus comment elles sont faites.</translation>
    </message>
    <message>
        <source>Render each piece this many times, each part with a preset drawn from the SoundFont pool (of its General MIDI family, covering every note it plays): &lt;name&gt;.v1, &lt;name&gt;.v2... Each draw is recorded in metadata.yaml and the manifest. 1: the piece as it is, unless a pool is chosen</source>
        <translation>Rendre chaque morceau autant de fois, chaque partie avec un preset tiré de la réserve de SoundFonts (de sa famille General MIDI, couvrant chaque note qu&apos;elle joue) : &lt;nom&gt;.v1, &lt;nom&gt;.v2... Chaque tirage est noté dans metadata.yaml et le manifeste. 1 : le morceau tel quel, sauf si une réserve est choisie</translation>
    </message>
    <message>
        <source>The seed of the draw: the same seed draws the same presets and writes the same files again; another seed draws others. Written into metadata.yaml</source>
        <translation>La graine du tirage : la même graine tire les mêmes presets et réécrit les mêmes fichiers ; une autre graine en tire d&apos;autres. Écrite dans metadata.yaml</translation>
    </message>
    <message>
        <source>Only the main SoundFont</source>
        <translation>Seulement la SoundFont principale</translation>
    </message>
    <message>
        <source>A folder whose SoundFonts (.sf2, .sf3) join the main SoundFont in the draw; with a pool every piece is written as variants (&lt;name&gt;.v1...), even with one. Empty: the variants draw from the main SoundFont&apos;s presets</source>
        <translation>Un dossier dont les SoundFonts (.sf2, .sf3) rejoignent la SoundFont principale dans le tirage ; avec une réserve, chaque morceau est écrit en variantes (&lt;nom&gt;.v1...), même avec une seule. Vide : les variantes sont tirées des presets de la SoundFont principale</translation>
    </message>
    <message>
        <source>Choose the SoundFont pool folder</source>
        <translation>Choisir le dossier de la réserve de SoundFonts</translation>
    </message>
    <message>
        <source>Timbre variants:</source>
        <translation>Variantes de timbre :</translation>
    </message>
    <message>
        <source>Seed:</source>
        <translation>Graine :</translation>
    </message>
    <message>
        <source>SoundFont pool:</source>
        <translation>Réserve de SoundFonts :</translation>
    </message>
    <message>
        <source>SoundFont pool</source>
        <translation>Réserve de SoundFonts</translation>
    </message>
    <message>
        <source>Check every note (render audit)</source>
        <translation>Vérifier chaque note (audit du rendu)</translation>
    </message>
    <message>
        <source>With stems or note labels: notes.csv says of every note whether it sounded (and why not), how many voices it started, when its sound ended and whether a voice of it was stolen or cut; the manifest and metadata.yaml list each stem&apos;s problems</source>
        <translation>Avec pistes séparées ou étiquettes de notes : notes.csv indique pour chaque note si elle a sonné (et pourquoi sinon), combien de voix elle a lancées, quand son son a pris fin et si une de ses voix a été volée ou coupée ; le manifeste et metadata.yaml listent les problèmes de chaque piste</translation>
    </message>
</context>
<context>
    <name>quavrel::TAboutDialog</name>
    <message>
        <source>windows and dialogs</source>
        <translation>fenêtres et dialogues</translation>
    </message>
    <message>
        <source>SoundFont synthesiser</source>
        <translation>synthétiseur SoundFont</translation>
    </message>
    <message>
        <source>sample-rate conversion</source>
        <translation>conversion de fréquence d&apos;échantillonnage</translation>
    </message>
    <message>
        <source>loudness measurement</source>
        <translation>mesure de la sonie</translation>
    </message>
    <message>
        <source>MP3 encoder</source>
        <translation>encodeur MP3</translation>
    </message>
    <message>
        <source>Ogg Vorbis encoder</source>
        <translation>encodeur Ogg Vorbis</translation>
    </message>
    <message>
        <source>FLAC encoder</source>
        <translation>encodeur FLAC</translation>
    </message>
    <message>
        <source>AMR encoders</source>
        <translation>encodeurs AMR</translation>
    </message>
    <message>
        <source>WMA and AAC encoders, containers</source>
        <translation>encodeurs WMA et AAC, conteneurs</translation>
    </message>
    <message>
        <source>Opus encoder</source>
        <translation>encodeur Opus</translation>
    </message>
    <message>
        <source>tags</source>
        <translation>étiquettes</translation>
    </message>
    <message>
        <source>preview playback</source>
        <translation>écoute</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>À propos de %1</translation>
    </message>
    <message>
        <source>Converts MIDI files to MP3, WMA, Ogg Vorbis, WAV, AMR, FLAC, APE, Opus and AAC through a SoundFont synthesiser.</source>
        <translation>Convertit des fichiers MIDI en MP3, WMA, Ogg Vorbis, WAV, AMR, FLAC, APE, Opus et AAC au moyen d&apos;un synthétiseur SoundFont.</translation>
    </message>
    <message>
        <source>Built on</source>
        <translation>Construit avec</translation>
    </message>
    <message>
        <source>Credits</source>
        <translation>Remerciements</translation>
    </message>
    <message>
        <source>The APE encoder is Quavrel&apos;s own. Thanks to the authors of every library above, and to the makers of the General MIDI SoundFonts that Debian ships.</source>
        <translation>L&apos;encodeur APE est propre à Quavrel. Merci aux auteurs de toutes les bibliothèques ci-dessus et aux créateurs des SoundFonts General MIDI fournies par Debian.</translation>
    </message>
    <message>
        <source>Licence</source>
        <translation>Licence</translation>
    </message>
    <message>
        <source>Quavrel is free software under the GNU General Public License, version 3 or later (GPL-3.0-or-later), and comes with NO WARRANTY. The licence&apos;s text is in /usr/share/common-licenses/GPL-3.</source>
        <translation>Quavrel est un logiciel libre sous la GNU General Public License, version 3 ou ultérieure (GPL-3.0-or-later), et est fourni SANS AUCUNE GARANTIE. Le texte de la licence se trouve dans /usr/share/common-licenses/GPL-3.</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>À propos de Qt</translation>
    </message>
</context>
<context>
    <name>quavrel::TFileListView</name>
    <message>
        <source>Check/Uncheck All Tracks</source>
        <translation>Cocher/décocher toutes les pistes</translation>
    </message>
    <message>
        <source>Drop MIDI files or folders here</source>
        <translation>Déposez ici des fichiers MIDI ou des dossiers</translation>
    </message>
</context>
<context>
    <name>quavrel::TPreviewPlayer</name>
    <message>
        <source>Pause or resume playback (Space)</source>
        <translation>Mettre en pause ou reprendre la lecture (Espace)</translation>
    </message>
    <message>
        <source>Playback position</source>
        <translation>Position de lecture</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Please select file to playback</source>
        <translation>Sélectionnez un fichier à écouter</translation>
    </message>
    <message>
        <source>No audio device: no preview</source>
        <translation>Aucun périphérique audio : pas d&apos;aperçu</translation>
    </message>
    <message>
        <source>Play (unavailable: no audio device)</source>
        <translation>Lire (indisponible : aucun périphérique audio)</translation>
    </message>
</context>
<context>
    <name>quavrel::TProgressForm</name>
    <message>
        <source>Progress...</source>
        <translation>Progression...</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Fichier en cours :</translation>
    </message>
    <message>
        <source>Overall Progress</source>
        <translation>Progression totale</translation>
    </message>
    <message>
        <source>Conversion Log</source>
        <translation>Journal de conversion</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Overall Progress 0%</source>
        <translation>Progression totale 0 %</translation>
    </message>
    <message>
        <source>Conversion started at: </source>
        <translation>Conversion commencée à : </translation>
    </message>
    <message>
        <source>File %1 of %2</source>
        <translation>Fichier %1 sur %2</translation>
    </message>
    <message>
        <source>elapsed %1</source>
        <translation>écoulé %1</translation>
    </message>
    <message>
        <source>about %1 left</source>
        <translation>encore environ %1</translation>
    </message>
    <message>
        <source>%1x realtime</source>
        <translation>%1 × temps réel</translation>
    </message>
    <message>
        <source>Overall Progress (%1%)</source>
        <translation>Progression totale (%1 %)</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Conversion finished at: </source>
        <translation>Conversion terminée à : </translation>
    </message>
    <message>
        <source>Processed %1 file(s).</source>
        <translation>%1 fichier(s) traité(s).</translation>
    </message>
    <message>
        <source>Failed to convert %1 file(s).</source>
        <translation>Échec de la conversion de %1 fichier(s).</translation>
    </message>
    <message>
        <source>Overall Progress (100%)</source>
        <translation>Progression totale (100 %)</translation>
    </message>
    <message>
        <source>Cancel the conversion?
The file in progress is stopped and its partial output removed; files already converted stay.</source>
        <translation>Annuler la conversion ?
Le fichier en cours est arrêté et sa sortie partielle supprimée ; les fichiers déjà convertis restent.</translation>
    </message>
    <message numerus="yes">
        <source>Kept %n file(s): output exists.</source>
        <translation>
            <numerusform>%n fichier conservé : la sortie existe.</numerusform>
            <numerusform>%n fichiers conservés : la sortie existe.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quavrel::TWaitForm</name>
    <message>
        <source>Scanning the folder...</source>
        <translation>Analyse du dossier...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>quavrel::Tmainform</name>
    <message numerus="yes">
        <source>%n not MIDI (by extension)</source>
        <translation>
            <numerusform>%n non MIDI (extension)</numerusform>
            <numerusform>%n non MIDI (extension)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n could not be read as MIDI</source>
        <translation>
            <numerusform>%n illisible en MIDI</numerusform>
            <numerusform>%n illisibles en MIDI</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n already in the list</source>
        <translation>
            <numerusform>%n déjà dans la liste</numerusform>
            <numerusform>%n déjà dans la liste</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Added %n file(s).</source>
        <translation>
            <numerusform>%n fichier ajouté.</numerusform>
            <numerusform>%n fichiers ajoutés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped: %1.</source>
        <translation>Ignorés : %1.</translation>
    </message>
    <message>
        <source>Operation in progress</source>
        <translation>Opération en cours</translation>
    </message>
    <message>
        <source>Operation in progress. Please wait...</source>
        <translation>Opération en cours. Veuillez patienter...</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>Choisir un dossier</translation>
    </message>
    <message numerus="yes">
        <source>... and %n more.</source>
        <translation>
            <numerusform>... et %n autre.</numerusform>
            <numerusform>... et %n autres.</numerusform>
        </translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Conversion terminée</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be converted:</source>
        <translation>
            <numerusform>%n fichier n&apos;a pas pu être converti :</numerusform>
            <numerusform>%n fichiers n&apos;ont pas pu être convertis :</numerusform>
        </translation>
    </message>
    <message>
        <source>Not converted: the batch was cancelled before this file.</source>
        <translation>Non converti : la conversion a été annulée avant ce fichier.</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Dossier de sortie</translation>
    </message>
    <message>
        <source>The output folder does not exist:
%1

Create it?</source>
        <translation>Le dossier de sortie n&apos;existe pas :
%1

Le créer ?</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Erreur !</translation>
    </message>
    <message>
        <source>Could not create the folder:
%1</source>
        <translation>Impossible de créer le dossier :
%1</translation>
    </message>
    <message>
        <source>Choose SoundFont...</source>
        <translation>Choisir une SoundFont...</translation>
    </message>
    <message>
        <source>No SoundFont is chosen: converting and the preview need one.</source>
        <translation>Aucune SoundFont choisie : la conversion et l&apos;écoute en ont besoin.</translation>
    </message>
    <message>
        <source>The SoundFont %1 does not exist: converting and the preview need one.</source>
        <translation>La SoundFont %1 n&apos;existe pas : la conversion et l&apos;écoute en ont besoin.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Encoder options</source>
        <translation>Options de l&apos;encodeur</translation>
    </message>
    <message>
        <source>Type a folder and press Enter, or choose one with Browse</source>
        <translation>Tapez un dossier puis Entrée, ou choisissez-le avec Parcourir</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>Keep the original directory structure</source>
        <translation>Conserver l&apos;arborescence d&apos;origine</translation>
    </message>
    <message>
        <source>Convert files to the same folder as original file</source>
        <translation>Convertir dans le dossier du fichier d&apos;origine</translation>
    </message>
    <message>
        <source>Output Format:</source>
        <translation>Format de sortie :</translation>
    </message>
    <message>
        <source>Output Folder:</source>
        <translation>Dossier de sortie :</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Barre d&apos;outils</translation>
    </message>
    <message>
        <source>Add file(s)</source>
        <translation>Ajouter fichier(s)</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>Ajouter des fichiers</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ajouter un dossier</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Delete files</source>
        <translation>Supprimer des fichiers</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vider</translation>
    </message>
    <message>
        <source>Clear conversion list</source>
        <translation>Vider la liste de conversion</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Convertir</translation>
    </message>
    <message>
        <source>Start conversion</source>
        <translation>Lancer la conversion</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Program settings</source>
        <translation>Paramètres du programme</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Open help file</source>
        <translation>Ouvrir l&apos;aide</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>Add Files...</source>
        <translation>Ajouter des fichiers...</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Supprimer la sélection</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Tout retirer</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>&amp;Action</source>
        <translation>&amp;Action</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Play/Pause Preview</source>
        <translation>Écoute : lecture/pause</translation>
    </message>
    <message>
        <source>Stop Preview</source>
        <translation>Arrêter l&apos;écoute</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>O&amp;utils</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Sommaire</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>Rechercher des mises à jour...</translation>
    </message>
    <message>
        <source>Add File...</source>
        <translation>Ajouter un fichier...</translation>
    </message>
    <message>
        <source>Delete File...</source>
        <translation>Supprimer le fichier...</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucun</translation>
    </message>
    <message>
        <source>Also: </source>
        <translation>Aussi : </translation>
    </message>
    <message>
        <source>Also write, from the same rendering of each file: </source>
        <translation>Écrire aussi, à partir du même rendu de chaque fichier : </translation>
    </message>
    <message>
        <source>Unable to open help file %1</source>
        <translation>Impossible d&apos;ouvrir le fichier d&apos;aide %1</translation>
    </message>
    <message>
        <source>The manual exists, but no web browser is set up to show it. Open it with any browser.</source>
        <translation>Le manuel existe, mais aucun navigateur n&apos;est configuré pour l&apos;afficher. Ouvrez-le avec un navigateur.</translation>
    </message>
    <message>
        <source>About Quavrel</source>
        <translation>À propos de Quavrel</translation>
    </message>
    <message>
        <source>already in the list</source>
        <translation>déjà dans la liste</translation>
    </message>
    <message>
        <source>could not be read as MIDI</source>
        <translation>illisible comme MIDI</translation>
    </message>
    <message>
        <source>not MIDI (by extension)</source>
        <translation>pas un fichier MIDI (extension)</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>fichier ou dossier introuvable</translation>
    </message>
    <message>
        <source>Skipped files...</source>
        <translation>Fichiers ignorés...</translation>
    </message>
    <message>
        <source>Skipped files</source>
        <translation>Fichiers ignorés</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were not added to the list:</source>
        <translation>
            <numerusform>%n fichier n&apos;a pas été ajouté à la liste :</numerusform>
            <numerusform>%n fichiers n&apos;ont pas été ajoutés à la liste :</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Handed over during the conversion: %n file(s) added, waiting for the next Convert.</source>
        <translation>
            <numerusform>Transmis pendant la conversion : %n fichier ajouté, il attend la prochaine conversion.</numerusform>
            <numerusform>Transmis pendant la conversion : %n fichiers ajoutés, ils attendent la prochaine conversion.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folder(s) handed over: searched when the conversion has ended.</source>
        <translation>
            <numerusform>%n dossier transmis : parcouru à la fin de la conversion.</numerusform>
            <numerusform>%n dossiers transmis : parcourus à la fin de la conversion.</numerusform>
        </translation>
    </message>
    <message>
        <source>Not converted: the conversion of this file was stopped.</source>
        <translation>Non converti : la conversion de ce fichier a été arrêtée.</translation>
    </message>
    <message>
        <source>The preview is unavailable: %1. Converting needs no audio device.</source>
        <translation>L&apos;aperçu est indisponible : %1. La conversion ne nécessite aucun périphérique audio.</translation>
    </message>
    <message>
        <source>Not converted: the batch was cancelled before variant %1 of this file.</source>
        <translation>Non converti : la conversion a été annulée avant la variante %1 de ce fichier.</translation>
    </message>
    <message>
        <source>Not converted: the batch was cancelled before variants %1 of this file.</source>
        <translation>Non converti : la conversion a été annulée avant les variantes %1 de ce fichier.</translation>
    </message>
</context>
<context>
    <name>quavrel::Tsettingsform</name>
    <message>
        <source>Faster compression</source>
        <translation>Compression plus rapide</translation>
    </message>
    <message>
        <source>Smaller size</source>
        <translation>Taille plus petite</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>SoundFont</source>
        <translation>SoundFont</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Open the output folder when finished</source>
        <translation>Ouvrir le dossier de sortie à la fin</translation>
    </message>
    <message>
        <source>Recurse SubFolders. Converter will look into all subfolders for audio files.</source>
        <translation>Parcourir les sous-dossiers. Le convertisseur cherchera des fichiers audio dans tous les sous-dossiers.</translation>
    </message>
    <message>
        <source>Prompt before overwriting existing files</source>
        <translation>Demander avant d’écraser des fichiers existants</translation>
    </message>
    <message>
        <source>Enable postprocessing (Reverb and Chorus)</source>
        <translation>Activer le post-traitement (réverbération et chorus)</translation>
    </message>
    <message>
        <source>Check for updates at startup</source>
        <translation>Rechercher des mises à jour au démarrage</translation>
    </message>
    <message>
        <source>Write tags</source>
        <translation>Écrire les étiquettes</translation>
    </message>
    <message>
        <source>Title, copyright, lyrics, ReplayGain and encoder in every output file</source>
        <translation>Titre, copyright, paroles, ReplayGain et encodeur dans chaque fichier de sortie</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>One per core</source>
        <translation>Un par cœur</translation>
    </message>
    <message>
        <source>Files converted at the same time:</source>
        <translation>Fichiers convertis en même temps :</translation>
    </message>
    <message>
        <source>4th order</source>
        <translation>4e ordre</translation>
    </message>
    <message>
        <source>7th order</source>
        <translation>7e ordre</translation>
    </message>
    <message>
        <source>Interpolation:</source>
        <translation>Interpolation :</translation>
    </message>
    <message>
        <source>At the last MIDI event</source>
        <translation>Au dernier événement MIDI</translation>
    </message>
    <message>
        <source>Let the sound ring out</source>
        <translation>Laisser le son s’éteindre</translation>
    </message>
    <message>
        <source>Ending:</source>
        <translation>Fin :</translation>
    </message>
    <message>
        <source>Play loops:</source>
        <translation>Jouer les boucles :</translation>
    </message>
    <message>
        <source>Use a SoundFont named after the file or its folder</source>
        <translation>Utiliser une SoundFont nommée d’après le fichier ou son dossier</translation>
    </message>
    <message>
        <source>Normalise loudness to</source>
        <translation>Normaliser le volume à</translation>
    </message>
    <message>
        <source>Also write:</source>
        <translation>Écrire aussi :</translation>
    </message>
    <message>
        <source>SoundFont:</source>
        <translation>SoundFont :</translation>
    </message>
    <message>
        <source>Load SoundFont</source>
        <translation>Charger une SoundFont</translation>
    </message>
    <message>
        <source>SoundFont Volume Level</source>
        <translation>Volume de la SoundFont</translation>
    </message>
    <message>
        <source>Samplerate</source>
        <translation>Fréquence d’échantillonnage</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Débit :</translation>
    </message>
    <message>
        <source>Please note that most of the mobile phones support only 8000Hz samplerate</source>
        <translation>Attention : la plupart des téléphones mobiles ne prennent en charge que 8000 Hz</translation>
    </message>
    <message>
        <source>Web-site:</source>
        <translation>Site web :</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-mail :</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Can not load the SoundFont %1:
%2</source>
        <translation>Impossible de charger la SoundFont %1 :
%2</translation>
    </message>
    <message>
        <source>WMA Encoder:</source>
        <translation>Encodeur WMA :</translation>
    </message>
    <message>
        <source>WMA Encoder Format:</source>
        <translation>Format de l’encodeur WMA :</translation>
    </message>
    <message>
        <source>The output format&apos;s Windows Media encoder writes with the codec chosen here (Windows Media Audio, version 1 or 2).</source>
        <translation>L’encodeur Windows Media du format de sortie écrit avec le codec choisi ici (Windows Media Audio, version 1 ou 2).</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>One per MIDI channel</source>
        <translation>Une par canal MIDI</translation>
    </message>
    <message>
        <source>One per instrument</source>
        <translation>Une par instrument</translation>
    </message>
    <message>
        <source>Each stem its own</source>
        <translation>Propres à chaque piste</translation>
    </message>
    <message>
        <source>Dry stems + one effects stem</source>
        <translation>Pistes sèches + une piste d&apos;effets</translation>
    </message>
    <message>
        <source>MIDI text encoding:</source>
        <translation>Encodage des textes MIDI :</translation>
    </message>
    <message>
        <source>at most</source>
        <translation>au plus</translation>
    </message>
    <message>
        <source> times</source>
        <translation> fois</translation>
    </message>
    <message>
        <source>then fade out over</source>
        <translation>puis fondu de sortie sur</translation>
    </message>
    <message>
        <source>Rehearsal</source>
        <translation>Répétition</translation>
    </message>
    <message>
        <source>Stems</source>
        <translation>Pistes séparées</translation>
    </message>
    <message>
        <source>The mix beside &lt;name&gt;.stems</source>
        <translation>Le mixage à côté de &lt;nom&gt;.stems</translation>
    </message>
    <message>
        <source>One folder per piece</source>
        <translation>Un dossier par morceau</translation>
    </message>
    <message>
        <source>As in the mix</source>
        <translation>Comme dans le mixage</translation>
    </message>
    <message>
        <source>Equal loudness</source>
        <translation>Sonie égale</translation>
    </message>
    <message>
        <source> voices</source>
        <translation> voix</translation>
    </message>
    <message>
        <source>The most voices the synthesiser sounds at once (default 256). A note beyond them takes the voice of an older one; the note audit counts that voice as stolen</source>
        <translation>Le plus grand nombre de voix que le synthétiseur fait sonner à la fois (256 par défaut). Une note au-delà prend la voix d&apos;une plus ancienne ; l&apos;audit des notes compte cette voix comme volée</translation>
    </message>
    <message>
        <source>Polyphony:</source>
        <translation>Polyphonie :</translation>
    </message>
</context>
</TS>
