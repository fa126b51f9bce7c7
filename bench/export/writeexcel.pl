#!/usr/bin/perl
# The same cells written by Spreadsheet::WriteExcel: reads a tab-separated file (UTF-8), keeps it in
# memory, then times only the writing of the workbook. Prints the seconds on standard output.
use strict;
use warnings;
use Spreadsheet::WriteExcel;
use Time::HiRes qw(time);
use Encode qw(decode);

my ($input, $output, $rows_per_sheet) = @ARGV;
open(my $in, '<:raw', $input) or die "cannot read $input";
my @rows;
while (my $line = <$in>) {
    $line =~ s/\r?\n$//;
    push @rows, [map { decode('UTF-8', $_) } split(/\t/, $line, -1)];
}
close($in);

my $start = time();
my $workbook = Spreadsheet::WriteExcel->new($output) or die "cannot create $output";
my $sheet;
for my $r (0 .. $#rows) {
    if ($r % $rows_per_sheet == 0) {
        $sheet = $workbook->add_worksheet($r == 0 ? 'REPORT' : 'REPORT' . (int($r / $rows_per_sheet) + 1));
    }
    my $cells = $rows[$r];
    for my $c (0 .. $#$cells) {
        $sheet->write_string($r % $rows_per_sheet, $c, $cells->[$c]) if length $cells->[$c];
    }
}
$workbook->close() or die "cannot write $output";
printf "%.3f\n", time() - $start;
