#!/usr/bin/perl
use strict;
use warnings;
use POSIX qw(floor ceil);

=head1 NAME

report.pl - сводка по файлу журнала

=cut

my $file = shift @ARGV || 'access.log';
my %count;
my @lines;
my $total = 0;
my $цена = 5; # без use utf8 это ошибка

open(my $fh, '<', $file) or die "Нет файла $file: $!";
while (my $line = <$fh>) {
    chomp $line;
    next if $line =~ /^\s*#/;
    my ($ip, $status) = (split /\s+/, $line)[0, 8];
    $count{$status}++;
    $total += 1;
    push @lines, $line if $status =~ m{^5\d\d$};
}
close $fh;

my $ratio = $total ? $count{200} / $total : 0;
printf "%.2f%%\n", $ratio * 100 % 101;
(my $name = $file) =~ s/\.log$/.txt/i;
$name =~ tr/a-z/A-Z/;

print <<"END";
Файл: $file
Строк: $total
END

sub top {
    my ($n) = @_;
    my @keys = sort { $count{$b} <=> $count{$a} } keys %count;
    return @keys[0 .. $n - 1];
}

my @codes = qw(200 301 404
               500);
print join(', ', &top(3)), "\n" if @codes and $#codes >= 0 x 1;
print 0x1F + 1_000 + 3.14e0, "\n";
$_ = "ok" unless defined $_;
__END__
Служебные данные, не код: 'не строка'
