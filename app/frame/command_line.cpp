/*
 * Turns the program's arguments into a CommandLineInfo in one pass. A switch with a value takes it
 * from the next argument or from after its "=". The first argument that cannot be used ends the
 * pass with an error message. The export switches are checked together only after the whole list
 * has been read. AnswerWithoutDisplay and AsksForPdfExport only look through the raw list, and
 * CommandLineUsage and VersionLine supply the text that is printed.
 */
#include "app/frame/command_line.h"

namespace {

// Accepts a leading '-' or '/' and compares the rest without regard to case, so "/automation" and
// "-EMBEDDING" both match; a lone "-" or "/" is too short to be a switch.
bool IsPlatformSwitch(const QString& argument, QLatin1String name) {
  if (argument.size() < 2 || (argument[0] != u'-' && argument[0] != u'/')) return false;
  return argument.mid(1).compare(name, Qt::CaseInsensitive) == 0;
}

bool IsHelpSwitch(const QString& argument) {
  return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

// "A-B" or "A" (page numbers within a volume, from 1); false when it is
// neither. A side left out, or a 0, would stand for the volume's end and
// export the whole volume where a few pages were asked for.
bool ParsePageRange(const QString& text, int& first, int& last) {
  // With no dash both sides are the whole text, so "7" gives pages 7 to 7. "-5" and "3-" leave one
  // side empty, and toInt fails on it. "9-3" fails the order check. On failure, `first` and `last`
  // are still overwritten.
  const qsizetype dash = text.indexOf(u'-');
  const QString from = dash < 0 ? text : text.left(dash);
  const QString to = dash < 0 ? text : text.mid(dash + 1);
  bool fromOk = false;
  bool toOk = false;
  first = from.toInt(&fromOk);
  last = to.toInt(&toOk);
  return fromOk && toOk && first >= 1 && first <= last;
}

}  // namespace

// Matches the bare switch or its "=" form anywhere in the list, whether or not a file name follows
// it.
bool AsksForPdfExport(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    if (argument == QLatin1String("--export-pdf") ||
        argument.startsWith(QLatin1String("--export-pdf=")))
      return true;
  }
  return false;
}

CommandLineInfo ParseCommandLine(const QStringList& arguments) {
  CommandLineInfo info;
  PdfExportRequest pdf;
  bool exporting = false;
  bool exportSwitch = false;  // --record, --pages or --vertical given
  // The value after a switch, or the part after its "=".
  const auto value = [&arguments](qsizetype& i, QLatin1String name) -> std::optional<QString> {
    const QString& argument = arguments[i];
    if (argument == name) {
      if (i + 1 >= arguments.size()) return std::nullopt;
      return arguments[++i];
    }
    return argument.mid(name.size() + 1);
  };
  // The "=" is required after the name, so "--pagesX" matches no switch and falls through to the
  // unknown-argument error.
  const auto is = [](const QString& argument, QLatin1String name) {
    return argument == name || argument.startsWith(name + u'=');
  };
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (is(argument, QLatin1String("--export-pdf"))) {
      const std::optional<QString> file = value(i, QLatin1String("--export-pdf"));
      if (!file || file->isEmpty()) {
        info.error = QStringLiteral("--export-pdf needs a file");
        return info;
      }
      pdf.output = *file;
      exporting = true;
    } else if (is(argument, QLatin1String("--record"))) {
      const std::optional<QString> number = value(i, QLatin1String("--record"));
      bool ok = false;
      // A missing or non-numeric value leaves `ok` false. Zero and negative numbers are refused as
      // well, because a record of 0 is what the check after the loop takes to mean that --record
      // was not given.
      pdf.record = number ? number->toInt(&ok) : 0;
      if (!ok || pdf.record <= 0) {
        info.error = QStringLiteral("--record needs a record number (see quillwen-search --tree)");
        return info;
      }
      exportSwitch = true;
    } else if (is(argument, QLatin1String("--pages"))) {
      const std::optional<QString> range = value(i, QLatin1String("--pages"));
      if (!range || !ParsePageRange(*range, pdf.firstPage, pdf.lastPage)) {
        info.error = QStringLiteral("--pages needs pages A-B of the volume");
        return info;
      }
      exportSwitch = true;
    } else if (argument == QLatin1String("--vertical")) {
      pdf.vertical = true;
      exportSwitch = true;
    } else if (IsPlatformSwitch(argument, QLatin1String("Automation")) ||
               IsPlatformSwitch(argument, QLatin1String("Embedding")) ||
               argument == QLatin1String("--no-splash")) {
      info.showSplash = false;
    } else if (IsHelpSwitch(argument)) {
      // Help and version only set flags and the pass goes on, so a bad argument later still sets
      // `error`, which InitInstance reports before it looks at these flags.
      info.showHelp = true;
    } else if (argument == QLatin1String("--version")) {
      info.showVersion = true;
    } else if (is(argument, QLatin1String("--data"))) {
      // An empty name would leave the folder to be looked for, and another
      // collection would be read without a word.
      const std::optional<QString> folder = value(i, QLatin1String("--data"));
      if (!folder || folder->isEmpty()) {
        info.error = QStringLiteral("--data needs a folder");
        return info;
      }
      info.dataFolder = *folder;
    } else {
      info.error = QStringLiteral("unknown argument: %1").arg(argument);
      return info;
    }
  }
  // Checked after the loop, so the order of switches does not matter: "--record 5 --export-pdf
  // a.pdf" is accepted like the reverse order.
  if (exportSwitch && !exporting) {
    info.error = QStringLiteral("--record, --pages and --vertical go with --export-pdf");
  } else if (exporting && pdf.record == 0) {
    info.error = QStringLiteral("--export-pdf needs --record N, the volume to write");
  } else if (exporting) {
    info.exportPdf = pdf;
  }
  return info;
}

QString CommandLineUsage(const QString& programName) {
  return QStringLiteral(
             "Usage: %1 [--data DIR] [--no-splash]\n"
             "  or:   %1 [--data DIR] --export-pdf OUT.pdf --record N [--pages A-B] [--vertical]\n"
             "\n"
             "Quillwen: reader and full-text search for a collection of classical Chinese texts.\n"
             "\n"
             "  --data DIR    read the collection (mvr.dir, Index-fl.h, Index-fl.cnt, the index\n"
             "                sets, yitizi.txt) from DIR instead of looking for it\n"
             "  --no-splash   start without the splash screen (for tests and scripts)\n"
             "  -Automation, -Embedding\n"
             "                the platform's automation switches; they also leave the splash out\n"
             "  --export-pdf OUT.pdf\n"
             "                write pages of volume --record N (see quillwen-search --tree) to\n"
             "                OUT.pdf without a window, all of them or --pages A-B (page numbers\n"
             "                within the volume), horizontal or --vertical (縦書き); the exit\n"
             "                status is 0 when the file was written\n"
             "  -h, --help    show this text\n"
             "  --version     show the program's version\n"
             "\n"
             "Without --data the collection is the first of these folders that holds\n"
             "mvr.dir: the program's own folder, $QUILLWEN_DATA, $XDG_DATA_HOME/quillwen\n"
             "(default ~/.local/share/quillwen), each of $XDG_DATA_DIRS (default\n"
             "/usr/local/share:/usr/share) with /quillwen. quillwen-build SOURCE\n"
             "~/.local/share/quillwen builds one there.\n"
             "\n"
             "The splash picture is splash.gif or splash.png in the data folder when present.\n"
             "When the program ends it starts end.exe from the data folder, if there is one.\n")
      .arg(programName);
}

QString VersionLine(const QString& programName) {
  return programName + u' ' + QString::fromLatin1(QUILLWEN_VERSION) + u'\n';
}

std::optional<CommandLineAnswer> AnswerWithoutDisplay(const QStringList& arguments,
                                                      const QString& programName) {
  // Only the two questions: everything else, Qt's own switches among them, is
  // for the full parse once the application object has taken its part.
  for (const QString& argument : arguments) {
    // Help is looked for in the whole list before version, so "--version -h" prints the usage
    // text.
    if (IsHelpSwitch(argument)) return CommandLineAnswer{CommandLineUsage(programName), 0};
  }
  if (arguments.contains(QLatin1String("--version")))
    return CommandLineAnswer{VersionLine(programName), 0};
  return std::nullopt;
}
