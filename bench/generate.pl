#!/usr/bin/env perl
# Writes deterministic benchmark inputs: generate.pl KIND MEGABYTES > FILE
#   source: source-code-like text with tabs, parentheses, backslashes,
#           blank lines and some long lines
#   escape: lines made mostly of "(", ")" and backslashes
#   wrap:   lines of 2,000 characters
#   utf8:   UTF-8 prose, about a third of its characters outside ASCII
#           (French, German, Polish, Greek, Cyrillic, punctuation)
use strict;
use warnings;
use utf8;
binmode(STDOUT, ':raw');

my ($kind, $megabytes) = @ARGV;
# One block of about a megabyte is made and repeated: large inputs are then
# quick to make and still the same on every machine.
my $limit = $megabytes * 1_000_000;
my $blockLimit = $limit < 1_000_000 ? $limit : 1_000_000;
my $seed = 12345;
sub next_random { $seed = ($seed * 1103515245 + 12345) % 2147483648; return $seed; }
sub pick { my @list = @_; return $list[next_random() % @list]; }

my @words = ('int', 'return', 'if', '(x)', 'else', 'for', 'while', 'foo(bar)', '\n', 'value',
             'count', '{', '}', '//', 'comment', 'printf("%d\n", x);', 'std::string', 'a\b',
             '=', '+', '0x1f', 'size_t', 'buffer[i]', 'const', 'char*', 'static');
my @utf8Words = ('café', 'naïve', 'élève', 'Straße', 'Größe', 'über', 'zażółć', 'gęślą',
                 'jaźń', 'αβγ', 'Ωμέγα', 'λόγος', 'привет', 'мир', 'Москва', '“quoted”',
                 '—', '€', '…', 'and', 'the', 'of', 'text', 'page', 'line', 'with', 'from');
my $block = '';
while (length($block) < $blockLimit) {
  my $line;
  if ($kind eq 'escape') {
    $line = join('', map { pick('(', ')', '\\', '(', ')', '\\', 'a') } 1 .. 60 + next_random() % 40);
  } elsif ($kind eq 'utf8') {
    $line = join(' ', map { pick(@utf8Words) } 1 .. 4 + next_random() % 10);
    utf8::encode($line);
  } elsif ($kind eq 'wrap') {
    $line = join(' ', map { pick(@words) } 1 .. 400);
    $line = substr($line . ('x' x 2000), 0, 2000);
  } else {
    my $k = next_random() % 100;
    if ($k < 10) { $line = ''; }
    elsif ($k < 12) { $line = join(' ', map { pick(@words) } 1 .. 60); }
    else { $line = ("\t" x (next_random() % 4)) . join(' ', map { pick(@words) } 1 .. 2 + next_random() % 11); }
  }
  $block .= $line . "\n";
}
for (my $written = 0; $written < $limit; $written += length($block)) {
  print $block;
}
